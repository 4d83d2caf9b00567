import QtQuick
import Corva

// The main screen on its connect tab with sample content in a given stage (screenshots).
Item {
    id: preview

    property string route: ""
    property string stage: "disconnected"
    property bool chinaMode: false

    HomePreview {
        id: sample
    }

    Loader {
        id: main
        anchors.fill: parent
        active: false
        sourceComponent: MainScreen {
            route: preview.route
        }
    }

    Component.onCompleted: {
        sample.seedStore(chinaMode)
        sample.showStage(Registry.homeController(route), stage)
        main.active = true
    }
}
