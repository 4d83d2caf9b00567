import QtQuick
import QtQuick.Layouts
import Corva

// The four tabs above the bottom bar. A tab is built when first opened and then kept; a switch
// between light and dark builds the whole frame, tabs included, anew. A back action on any tab
// but the first shows the first tab instead of leaving.
//
// The me tab holds nothing that loads or asks the service, but it is the largest to build and to
// draw for the first time: once the window has been idle for a moment it is built in the
// background and drawn once out of sight, so that its first opening only has to show it.
Rectangle {
    id: screen

    property string route: ""
    // The tab to open first (screenshots).
    property int initialTab: 0
    property MainController controller: null

    readonly property int currentIndex: controller ? controller.currentIndex : 0
    readonly property var visitedTabs: controller ? controller.visitedTabs : [0]
    readonly property var tabs: [
        { file: "HomeScreen.qml", label: "nav_connect", icon: "shield", selectedIcon: "verified_user" },
        { file: "LocationScreen.qml", label: "nav_region", icon: "public", selectedIcon: "travel_explore" },
        { file: "AppsScreen.qml", label: "nav_apps", icon: "grid_view", selectedIcon: "apps" },
        { file: "MineScreen.qml", label: "nav_mine", icon: "person", selectedIcon: "account_circle" },
    ]
    // Tabs built ahead of their first opening (see above), from `buildAheadDelay` ms after the
    // first frame on.
    readonly property var aheadTabs: [3]
    property int buildAheadDelay: 1000
    property bool _buildAhead: false

    // The screen of tab `i` in the current frame; null while the tab has not been opened.
    function tabItem(i) {
        return frame.item && visitedTabs.indexOf(i) >= 0 ? frame.item.tabItem(i) : null
    }

    // Answers true when the back action was used up here.
    function handleBack() {
        if (controller && controller.currentIndex !== 0) {
            controller.changeTab(0)
            return true
        }
        return false
    }

    color: AppTheme.background
    Accessible.role: Accessible.Pane
    Accessible.name: Language.appName

    Component.onCompleted: {
        controller = Registry.mainController(route)
        if (initialTab !== 0)
            controller.changeTab(initialTab)
    }

    // The update check and the notices wait for the first frame.
    Connections {
        id: firstFrame
        target: screen.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            if (screen.controller)
                screen.controller.afterFirstFrame()
            buildAheadTimer.start()
        }
    }

    // The customer-service screen's own file (its title bar and controls, not the web view) is
    // compiled ahead with the me tab, from which it opens.
    property Component _customerService: null
    on_BuildAheadChanged: {
        if (_buildAhead && !_customerService)
            _customerService = Qt.createComponent("CustomerServiceScreen.qml", Component.Asynchronous)
    }

    Timer {
        id: buildAheadTimer
        interval: screen.buildAheadDelay
        onTriggered: screen._buildAhead = true
    }

    Connections {
        target: AppTheme
        function onDarkModeChanged() {
            frame.active = false
            frame.active = true
        }
    }

    Loader {
        id: frame
        anchors.fill: parent
        sourceComponent: frameComponent
    }

    Component {
        id: frameComponent

        ColumnLayout {
            function tabItem(i: int): Item {
                const loader = tabLoaders.itemAt(i) as Loader
                return loader ? loader.item : null
            }

            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Repeater {
                    id: tabLoaders
                    model: screen.tabs.length // qmllint disable unqualified

                    Loader {
                        id: tab
                        required property int index
                        readonly property bool visited: screen.visitedTabs.indexOf(index) >= 0 // qmllint disable unqualified
                        readonly property bool ahead: screen._buildAhead && screen.aheadTabs.indexOf(index) >= 0 // qmllint disable unqualified
                        // Built ahead and not yet drawn: drawn in the next frames beneath the
                        // shown tab, almost transparent and without input, then hidden.
                        readonly property bool warming: ahead && !visited && status === Loader.Ready
                                                        && framesDrawn < 2
                        property int framesDrawn: 0

                        objectName: "tab" + index
                        anchors.fill: parent
                        active: visited || ahead
                        // Opening a tab that is still being built finishes it at once.
                        asynchronous: !visited
                        visible: index === screen.currentIndex || warming // qmllint disable unqualified
                        z: warming ? -1 : 0
                        opacity: warming ? 0.01 : 1
                        enabled: !warming
                        source: screen.tabs[index].file // qmllint disable unqualified

                        Connections {
                            target: tab.warming ? tab.Window.window : null
                            function onFrameSwapped() {
                                tab.framesDrawn += 1
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "bottomBar"
                Layout.fillWidth: true
                implicitHeight: 68
                color: AppTheme.secondary

                Rectangle {
                    anchors.top: parent.top
                    width: parent.width
                    height: 1
                    color: AppTheme.hairline
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: 0

                    Repeater {
                        model: screen.tabs // qmllint disable unqualified

                        NavBarItem {
                            objectName: "navItem" + model.index // qmllint disable unqualified
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            index: model.index // qmllint disable unqualified
                            icon: modelData.icon // qmllint disable unqualified
                            selectedIcon: modelData.selectedIcon // qmllint disable unqualified
                            label: qsTr(modelData.label) // qmllint disable unqualified
                            currentIndex: screen.currentIndex // qmllint disable unqualified
                            onTapped: (i) => screen.controller.changeTab(i)
                        }
                    }
                }
            }
        }
    }
}
