import QtQuick
import Corva

// The page's content when it has no server: a grey disc with an icon and the text `vpn_not_found`,
// centred. It lies in the page's list so that the list can still be pulled to refresh.
Item {
    id: view

    objectName: "notFoundView"
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("vpn_not_found")

    Column {
        anchors.centerIn: parent
        spacing: 14

        IconChip {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "cloud_off"
            color: AppTheme.textSecondary
            size: 64
            circle: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("vpn_not_found")
            color: AppTheme.textSecondary
            font.pixelSize: 15
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
}
