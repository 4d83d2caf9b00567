import QtQuick
import Corva

// Stands in for a tab's screen until that screen is built: its icon and title.
Rectangle {
    id: placeholder

    property string title: ""
    property string icon: ""

    color: AppTheme.background
    Accessible.role: Accessible.Pane
    Accessible.name: title

    Column {
        anchors.centerIn: parent
        spacing: 14

        IconChip {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: placeholder.icon
            color: AppTheme.accent
            size: 56
            circle: true
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.title
            color: AppTheme.textPrimary
            font.pixelSize: 20
            font.weight: Font.Bold
        }
    }
}
