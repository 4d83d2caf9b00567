import QtQuick
import QtQuick.Controls
import Corva

// The navigation stack with the system's back actions: Escape, the Back key and the mouse's
// back button all go to Navigator.requestBack().
Item {
    id: host

    readonly property alias stack: stack

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: Navigator.requestBack()
        Keys.onBackPressed: Navigator.requestBack()
    }

    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Navigator.requestBack()
    }
}
