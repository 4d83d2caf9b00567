import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// The customer-service chat page in a web view under a title bar with a reload action. A thin gold
// bar shows the loading progress; a page that fails shows a panel with a retry button instead of
// the view. Back goes back through the page's history first and leaves the screen on the first
// page.
Rectangle {
    id: screen
    objectName: "CustomerServiceScreen"

    property string route: ""
    property string url: ""
    property int progress: 0
    property bool loadError: false
    readonly property Item webView: viewLoader.item

    function _reload() {
        if (webView)
            webView.reload()
    }
    function _canGoBack(): bool {
        return webView ? webView.canGoBack : false
    }
    function _goBack() {
        if (webView)
            webView.goBack()
    }
    // The navigator asks before it closes the screen: true keeps it (a page back in the history).
    function handleBack(): bool {
        if (!_canGoBack())
            return false
        _goBack()
        return true
    }

    color: AppTheme.background

    MineViewModel {
        id: settings
    }

    TitleBar {
        id: bar
        width: parent.width
        title: qsTr("customer_service")

        Item {
            objectName: "reloadAction"
            width: 44
            height: 44
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("retry")
            Accessible.onPressAction: screen._reload()
            Icon {
                anchors.centerIn: parent
                name: "refresh"
                size: 22
                color: AppTheme.textPrimary
            }
            TapHandler {
                onTapped: screen._reload()
            }
            HoverHandler {
                id: reloadHover
            }
            ToolTip.visible: reloadHover.hovered
            ToolTip.text: qsTr("retry")
        }
    }

    Rectangle {
        objectName: "progressBar"
        anchors.top: bar.bottom
        width: parent.width
        height: 3
        z: 1
        color: "transparent"
        visible: screen.progress <= 99 && !screen.loadError
        Rectangle {
            width: parent.width * screen.progress / 100
            height: parent.height
            color: AppTheme.brand
        }
    }

    Loader {
        id: viewLoader
        objectName: "webViewLoader"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !screen.loadError
        // The web engine takes a while to start: the title bar and the progress bar come first.
        asynchronous: true
        source: "customer/ChatWebView.qml"
        // Without an address (screenshots): the chat page of the settings.
        onLoaded: item.url = screen.url !== "" ? screen.url : settings.customerServiceUrl
    }

    Connections {
        target: screen.webView
        ignoreUnknownSignals: true
        function onPageStarted() {
            screen.loadError = false
        }
        function onPageFailed() {
            screen.loadError = true
        }
        function onProgressReported(progress: int) {
            screen.progress = progress
        }
    }

    ColumnLayout {
        objectName: "failurePanel"
        anchors.centerIn: parent
        width: parent.width - 64
        visible: screen.loadError
        spacing: 14

        IconChip {
            Layout.alignment: Qt.AlignHCenter
            icon: "wifi_off"
            color: AppTheme.textSecondary
            size: 80
            circle: true
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("load_failed")
            color: AppTheme.textPrimary
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("retry")
            color: AppTheme.accent
            font.pixelSize: 15
            font.weight: Font.Bold
            padding: 10
            Accessible.role: Accessible.Button
            Accessible.name: text
            TapHandler {
                onTapped: {
                    screen.loadError = false
                    screen._reload()
                }
            }
        }
    }
}
