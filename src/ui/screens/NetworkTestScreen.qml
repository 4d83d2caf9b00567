import QtQuick
import QtQuick.Layouts
import Corva

// The connection report: what the IP-lookup service sees of this connection. Looks up once when
// opened and again on the refresh button; a failed lookup leaves the defaults and shows a notice.
Rectangle {
    id: screen
    objectName: "NetworkTestScreen"

    property string route: ""
    readonly property alias report: report
    // Screenshots: the DNS row to show instead of the system's, {address, inside}.
    property var previewDns: ({})

    color: AppTheme.background
    Component.onCompleted: report.refresh()

    NetworkReport {
        id: report
        dnsPreview: screen.previewDns
    }

    TitleBar {
        id: bar
        width: parent.width
        title: qsTr("connection_report")
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 100
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 12

            IconChip {
                Layout.alignment: Qt.AlignHCenter
                icon: "network_check"
                color: AppTheme.accent
                size: 72
                circle: true
            }
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                text: qsTr("report_des")
                color: AppTheme.textSecondary
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Repeater {
                model: report.rows
                NetworkCard {
                    required property var modelData
                    objectName: "row_" + modelData.label
                    Layout.fillWidth: true
                    icon: modelData.icon
                    label: qsTr(modelData.label)
                    value: modelData.value
                }
            }
        }
    }

    Rectangle {
        objectName: "refreshButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 56
        height: 56
        radius: 28
        color: AppTheme.brand
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("retry")
        Accessible.onPressAction: report.refresh()

        ShadowBox {
            x: -margin
            y: -margin
            z: -1
            width: parent.width + 2 * margin
            height: parent.height + 2 * margin
            radius: 28
            shadows: AppTheme.glow(AppTheme.brand, 14, 0.32, 6)
        }
        Icon {
            anchors.centerIn: parent
            name: "refresh"
            size: 26
            color: "white"
        }
        TapHandler {
            onTapped: report.refresh()
        }
    }
}
