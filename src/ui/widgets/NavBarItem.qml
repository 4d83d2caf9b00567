import QtQuick
import Corva

// One item of the main screen's bottom bar: its icon in a small pill above its label. Selected:
// the selected icon, the accent colour, a bold label and a gold-tinted pill; otherwise the
// secondary text colour and a transparent pill. The whole item area takes the tap.
Item {
    id: item

    property int index: 0
    property string icon: ""
    property string selectedIcon: ""
    property string label: ""
    property int currentIndex: 0
    readonly property bool selected: index === currentIndex
    readonly property color tone: selected ? AppTheme.accent : AppTheme.textSecondary

    signal tapped(int index)

    activeFocusOnTab: true
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected
    Accessible.onPressAction: item.tapped(index)
    Keys.onReturnPressed: item.tapped(index)
    Keys.onEnterPressed: item.tapped(index)
    Keys.onSpacePressed: item.tapped(index)

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: item.tapped(item.index)
    }

    Column {
        anchors.centerIn: parent
        spacing: 4

        Rectangle {
            id: pill
            objectName: "pill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: item.selected ? 56 : 44
            height: 30
            radius: 15
            color: item.selected ? AppTheme.tint(AppTheme.brand) : "transparent"
            border.width: item.activeFocus ? 2 : 0
            border.color: AppTheme.accent
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on color { ColorAnimation { duration: 200 } }

            Icon {
                anchors.centerIn: parent
                name: item.selected ? item.selectedIcon : item.icon
                size: 22
                color: item.tone
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }

        Text {
            objectName: "label"
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.label
            color: item.tone
            font.pixelSize: 12
            font.weight: item.selected ? Font.Bold : Font.Medium
            Accessible.ignored: true
        }
    }
}
