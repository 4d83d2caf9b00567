import QtQuick
import Corva

// The main button: a rounded bar 6.5 % of the window's height, bold label, a busy indicator in
// place of the label while `isLoading`. On the card colour it has the card's shadow and a thin
// outline, on any other colour a glow of that colour. A white label turns dark on a light
// colour. It takes taps also while busy. `plain` is the second form, without a busy state.
Item {
    id: button

    property string text: ""
    property color textColor: "white"
    property color buttonColor: AppTheme.secondary
    property bool isLoading: false
    property bool plain: false

    signal tapped()

    readonly property bool onCard: Qt.colorEqual(buttonColor, AppTheme.secondary)
    readonly property color labelColor: AuthForms.labelColor(plain ? "white" : textColor, buttonColor,
                                                             AppTheme.textPrimary)
    readonly property bool busy: isLoading && !plain

    implicitWidth: 200
    implicitHeight: Math.max(44, (Window.window ? Window.window.height : 780) * 0.065)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.tapped()
    Keys.onReturnPressed: button.tapped()
    Keys.onEnterPressed: button.tapped()
    Keys.onSpacePressed: button.tapped()

    ShadowBox {
        x: -margin
        y: -margin
        width: button.width + 2 * margin
        height: button.height + 2 * margin
        radius: surface.radius
        shadows: button.onCard ? AppTheme.cardShadow : AppTheme.glow(button.buttonColor, 14, 0.32, 6)
        visible: shadows.length > 0
    }

    Rectangle {
        id: surface
        objectName: "buttonSurface"
        anchors.fill: parent
        radius: 14
        color: button.buttonColor
        border.width: button.onCard ? 1 : (button.activeFocus ? 2 : 0)
        border.color: button.onCard ? AppTheme.tertiary : AppTheme.accent
        Behavior on color { ColorAnimation { duration: 150 } }
    }

    Text {
        objectName: "label"
        anchors.centerIn: parent
        visible: !button.busy
        text: button.text
        color: button.labelColor
        font.pixelSize: 16
        font.weight: Font.Bold
        Accessible.ignored: true
    }

    Icon {
        objectName: "busyIndicator"
        anchors.centerIn: parent
        visible: button.busy
        name: "autorenew"
        size: 22
        color: button.labelColor
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: button.busy
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
}
