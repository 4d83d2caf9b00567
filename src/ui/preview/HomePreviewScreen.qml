import QtQuick
import Corva
import Corva.Preview

// The main screen on its connect tab with sample content in a given stage (screenshots).
Item {
    id: preview

    property string route: ""
    property string stage: "disconnected"
    property bool chinaMode: false
    property bool noData: false

    HomePreview {
        id: sample
    }

    Loader {
        id: main
        anchors.fill: parent
        active: false
        sourceComponent: MainScreen {
            route: preview.route // qmllint disable unqualified
        }
    }

    Component.onCompleted: {
        sample.seedStore(chinaMode)
        // The controller starts from the seeded store; the screen then sees the stage arrive.
        const controller = Registry.homeController(route)
        main.active = true
        sample.showStage(controller, stage)
        if (noData)
            sample.showNoData(controller)
    }
}
