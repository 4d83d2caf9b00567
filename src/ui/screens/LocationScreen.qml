import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// The locations tab: where the tunnel leads. In China mode the Psiphon egress regions; otherwise
// the catalogue's servers on a proxy page (grouped by region) and a China page, side by side
// below a segmented switch, or the proxy page alone while the service hides China nodes. Opening
// the tab starts a catalogue load; both pages can be pulled to refresh.
Rectangle {
    id: screen

    property string route: ""
    property APIs apis: null
    property HomeController home: null
    // The page of the two-page layout (0 proxy, 1 China); kept while the body is rebuilt.
    property int page: 0

    // Follows the connection mode; a screenshot may set it.
    property bool chinaMode: home !== null && home.vpnMode === "china"

    objectName: "LocationScreen"
    color: AppTheme.background
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("nav_region")

    Component.onCompleted: {
        apis = Registry.apis(route)
        home = Registry.homeController(route)
        catalogueLoader.load()
    }

    CatalogueLoader {
        id: catalogueLoader
        apis: screen.apis
    }

    Shortcut {
        sequences: [StandardKey.Refresh] // qmllint disable unqualified
        enabled: screen.visible && !screen.chinaMode
        onActivated: catalogueLoader.refresh()
    }

    Item {
        id: topBar
        width: parent.width
        height: 56

        Text {
            anchors.centerIn: parent
            text: qsTr("nav_region")
            color: AppTheme.textPrimary
            font.pixelSize: 18
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    Loader {
        id: bodyLoader
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: screen.chinaMode ? psiphonBody
                       : LocationChoice.hideChina ? proxyBody : twoPageBody
    }

    Component {
        id: psiphonBody
        PsiphonLocations {}
    }

    Component {
        id: proxyBody
        ProxyTab {
            apis: screen.apis // qmllint disable unqualified
            catalogue: catalogueLoader // qmllint disable unqualified
        }
    }

    Component {
        id: twoPageBody

        ColumnLayout {
            readonly property alias pages: pages
            spacing: 0

            FlatSegmented {
                objectName: "pageSwitch"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                labels: [qsTr("tab_proxy"), qsTr("tab_china")]
                index: pages.currentIndex
                onChanged: (i) => pages.currentIndex = i
            }

            SwipeView {
                id: pages
                objectName: "pages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                currentIndex: screen.page // qmllint disable unqualified
                onCurrentIndexChanged: screen.page = currentIndex // qmllint disable unqualified

                ProxyTab {
                    apis: screen.apis // qmllint disable unqualified
                    catalogue: catalogueLoader // qmllint disable unqualified
                }

                // Built when first swiped or switched to, so that opening the tab builds one page.
                Loader {
                    active: SwipeView.isCurrentItem || SwipeView.view.contentItem.moving || item !== null
                    sourceComponent: ChinaTab {
                        apis: screen.apis // qmllint disable unqualified
                        catalogue: catalogueLoader // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
