import QtQuick
import Corva

// A popular region as a stadium-shaped chip: its flag disc (or, for Psiphon's automatic choice,
// a blue icon disc), its name and, for catalogue regions, the number of servers. The chip of the
// current region is gold: tinted ground, gold border, name in the accent colour.
Rectangle {
    id: chip

    property string code: ""
    property string name: ""
    // -1: no count.
    property int count: -1
    property bool automatic: false
    property bool highlighted: false
    property color autoColor: "#3D7BF7"

    signal tapped()

    implicitWidth: content.implicitWidth + 20
    implicitHeight: 40
    radius: height / 2
    color: highlighted ? AppTheme.tint(AppTheme.brand) : AppTheme.secondary
    border.width: highlighted ? 1.5 : 1
    border.color: highlighted ? AppTheme.brand : AppTheme.tertiary
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: count >= 0 ? name + ", " + count : name
    Accessible.checkable: true
    Accessible.checked: highlighted
    Accessible.onPressAction: chip.tapped()
    Keys.onSpacePressed: chip.tapped()
    Keys.onReturnPressed: chip.tapped()
    Keys.onEnterPressed: chip.tapped()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: height / 2
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
        visible: chip.activeFocus
    }

    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        x: 8
        spacing: 8

        IconChip {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.automatic
            icon: "auto_awesome"
            color: chip.autoColor
            size: 26
            circle: true
        }
        FlagCircle {
            anchors.verticalCenter: parent.verticalCenter
            visible: !chip.automatic
            code: chip.code
            size: 26
        }
        Text {
            objectName: "chipName"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.name
            color: chip.highlighted ? AppTheme.accent : AppTheme.textPrimary
            font.pixelSize: 13
            font.weight: chip.highlighted ? Font.Bold : Font.DemiBold
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.count >= 0
            text: chip.count
            color: AppTheme.textSecondary
            font.pixelSize: 12
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
}
