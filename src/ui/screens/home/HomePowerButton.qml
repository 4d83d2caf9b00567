import QtQuick
import Corva

// The large round power button in the stage's button colour, with its glow and two concentric
// ring discs (neutral while disconnected, tinted with the stage colour otherwise). Tab reaches
// it; Space, Enter or Return press it.
Item {
    id: button

    property var stage: ({})
    readonly property real buttonSize: 112
    readonly property color ringColor: stage.down ? AppTheme.textSecondary : stage.stageColor

    signal tapped()

    implicitWidth: 172
    implicitHeight: 172
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: stage.buttonLabel || ""
    Accessible.description: stage.hint || ""
    Accessible.onPressAction: button.tapped()
    Keys.onSpacePressed: button.tapped()
    Keys.onReturnPressed: button.tapped()
    Keys.onEnterPressed: button.tapped()

    Rectangle {
        objectName: "outerRing"
        anchors.centerIn: parent
        width: parent.width
        height: width
        radius: width / 2
        color: AppTheme.tint(button.ringColor, 0.06)
        Behavior on color { ColorAnimation { duration: 250 } }
    }

    Rectangle {
        objectName: "innerRing"
        anchors.centerIn: parent
        width: button.buttonSize + 30
        height: width
        radius: width / 2
        color: AppTheme.tint(button.ringColor, 0.12)
        Behavior on color { ColorAnimation { duration: 250 } }
    }

    ShadowBox {
        anchors.centerIn: parent
        width: button.buttonSize + 2 * margin
        height: width
        radius: button.buttonSize / 2
        shadows: AppTheme.glow(button.stage.buttonColor, 28, 0.45, 8)
    }

    Rectangle {
        id: disc
        objectName: "powerDisc"
        anchors.centerIn: parent
        width: button.buttonSize
        height: width
        radius: width / 2
        color: button.stage.buttonColor
        scale: tapArea.pressed ? 0.96 : 1
        border.width: button.activeFocus ? 3 : 0
        border.color: AppTheme.textPrimary
        Behavior on color { ColorAnimation { duration: 250 } }
        Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }

        Column {
            anchors.centerIn: parent
            spacing: 2

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "power_settings_new"
                size: 40
                color: "white"
            }
            Text {
                objectName: "buttonLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, button.buttonSize - 24)
                text: button.stage.buttonLabel || ""
                color: "white"
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    MouseArea {
        id: tapArea
        anchors.centerIn: parent
        width: button.buttonSize
        height: width
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
