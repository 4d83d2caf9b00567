import QtQuick
import QtQuick.Layouts
import Corva

// The connect tab: the stage, the elapsed time and the power button over the world dot map, the
// mode switch, the popular regions, the connection panel with the traffic, and the recent
// servers. Everything shown comes from HomeViewModel; every action goes to it, to the main
// controller or to the server selection.
Item {
    id: screen
    objectName: "HomeScreen"

    // The route whose controllers the screen uses; the main screen's when left empty.
    property string route: ""
    readonly property string title: qsTr("nav_connect")
    readonly property color blue: "#3D7BF7"
    property MainController mainController: null
    readonly property alias viewModel: model

    // The route of the nearest enclosing screen that has one.
    function enclosingRoute() {
        for (let item = parent; item; item = item.parent) {
            if (item.route !== undefined && item.route !== "")
                return item.route
        }
        return ""
    }

    Accessible.role: Accessible.Pane
    Accessible.name: title

    Component.onCompleted: {
        if (route === "")
            route = enclosingRoute()
        // The connection controller first: the service client's registration looks for it.
        model.controller = Registry.homeController(route)
        model.apis = Registry.apis(route)
        mainController = Registry.mainController(route)
    }

    HomeViewModel {
        id: model
    }

    // The map's pulse: one period every 2200 ms, paused while the tab is not shown.
    NumberAnimation {
        id: pulse
        target: map
        property: "pulse"
        from: 0
        to: 1
        duration: 2200
        loops: Animation.Infinite
        running: screen.visible
    }

    Flickable {
        id: scroller
        objectName: "homeScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Everything but the map's marker, drawn once into a texture and again only when
        // something in it changes: a frame of the pulse then costs one texture and the marker.
        // The software renderer repaints only the marker's corner anyway, and its layer would be
        // copied whole every frame, so it goes without.
        Item {
            id: page
            width: scroller.width
            height: scroller.contentHeight
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software

            // The page's own background: it covers the whole tab, so nothing is drawn beneath it.
            Rectangle {
                anchors.fill: parent
                color: AppTheme.background
            }

            // A soft band at the top that fades into the page background.
            Rectangle {
                width: parent.width
                height: 340
                gradient: Gradient {
                    GradientStop { position: 0; color: AppTheme.tint(AppTheme.brand, AppTheme.darkMode ? 0.04 : 0.10) }
                    GradientStop { position: 1; color: AppTheme.background }
                }
            }

            DotWorldMap {
                id: map
                objectName: "worldMap"
                width: parent.width
                // Fixed, so that the map keeps its shape while the hero grows a line when connected.
                height: 380
                countryCode: model.countryCode
                color: model.stage.mapColor
                markerParent: markerLayer
            }

            ColumnLayout {
                id: body
                anchors.fill: parent
                spacing: 0

                // The title bar: only the product name, over the page.
                Text {
                    objectName: "titleBar"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: Language.appName
                    color: AppTheme.textPrimary
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.TitleBar
                    Accessible.name: text
                }

                Column {
                    id: hero
                    objectName: "hero"
                    Layout.fillWidth: true
                    spacing: 10

                    HomeStatusHeader {
                        anchors.horizontalCenter: parent.horizontalCenter
                        stage: model.stage
                        duration: model.duration
                        regionLabel: model.regionLabel
                        noDataComingBack: model.noDataComingBack
                    }

                    HomePowerButton {
                        id: powerButton
                        objectName: "powerButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        stage: model.stage
                        onTapped: model.powerTap()
                    }

                    Text {
                        objectName: "hint"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: model.stage.hint
                        color: AppTheme.textSecondary
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }

                    FlatSegmented {
                        objectName: "modeSwitch"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(parent.width - 40, 380)
                        visible: model.modeSwitchShown
                        labels: [qsTr("mode_international"), qsTr("mode_china")]
                        hints: [qsTr("mode_international_hint"), qsTr("mode_china_hint")]
                        index: model.modeIndex
                        onChanged: (i) => model.chooseMode(i)
                    }
                }

                // Pushes the lower blocks to the bottom while the window is tall enough.
                Item {
                    Layout.fillHeight: true
                    Layout.minimumHeight: 18
                }

                HomeRegionsRow {
                    objectName: "hotRegions"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 12
                    visible: model.regions.length > 0
                    regions: model.regions
                    chinaMode: model.chinaMode
                    onViewAll: screen.mainController.changeTab(1)
                    onRegionTapped: (code) => {
                        if (model.chinaMode)
                            model.selectPsiphonRegion(code)
                        else
                            model.selectHotRegion(code)
                    }
                }

                HomeConnectionPanel {
                    objectName: "connectionPanel"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 16
                    info: model.panel
                    blue: screen.blue
                    downloadRate: model.downloadRate
                    downloadTotal: model.downloadTotal
                    uploadRate: model.uploadRate
                    uploadTotal: model.uploadTotal
                    onChangeServer: screen.mainController.changeTab(1)
                }

                HomeRecentServers {
                    objectName: "recentServers"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 16
                    visible: model.recentServers.length > 0
                    servers: model.recentServers
                }
            }
        }

        // The map's marker, above the cached page.
        Item {
            id: markerLayer
            width: map.width
            height: map.height
        }
    }
}
