import QtQuick
import Corva

// Shows every user notice (Notices.posted, which MyDialogs reaches) in the window's snack bar,
// building the snack bar with the first notice.
Item {
    id: host

    readonly property var bar: loader.item

    Connections {
        target: Notices
        function onPosted(title, message) {
            loader.active = true
            loader.item.show(title, message)
        }
    }

    Loader {
        id: loader
        active: false
        source: "widgets/SnackBar.qml"
    }
}
