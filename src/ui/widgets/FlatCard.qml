import QtQuick
import Corva

// A rounded card in the palette's surface colour with the cards' soft shadow (light theme only).
// Its one child fills the card's width inside `padding`. With `tappable` the whole card is a tap
// target with an ink ripple clipped to the rounded shape, reachable with Tab and activated with
// Enter or Space.
Item {
    id: card

    default property alias content: body.data
    property real padding: 16
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property real margin: 0
    property real leftMargin: margin
    property real rightMargin: margin
    property real topMargin: margin
    property real bottomMargin: margin
    property real radius: 16
    property color color: AppTheme.secondary
    // Transparent means no border; any other colour draws a 1.5 px border.
    property color borderColor: "transparent"
    property bool tappable: false
    property string accessibleName: ""

    signal tapped()

    readonly property Item child: body.children.length > 0 ? body.children[0] : null

    implicitWidth: (child ? child.implicitWidth : 0) + leftPadding + rightPadding + leftMargin + rightMargin
    implicitHeight: (child ? child.implicitHeight : 0) + topPadding + bottomPadding + topMargin + bottomMargin
    activeFocusOnTab: tappable
    Accessible.role: tappable ? Accessible.Button : Accessible.Grouping
    Accessible.name: accessibleName
    Accessible.onPressAction: if (tappable) card.tapped()
    Keys.onReturnPressed: if (tappable) card.tapped()
    Keys.onEnterPressed: if (tappable) card.tapped()
    Keys.onSpacePressed: if (tappable) card.tapped()

    Item {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: card.leftMargin
        anchors.rightMargin: card.rightMargin
        anchors.topMargin: card.topMargin
        anchors.bottomMargin: card.bottomMargin

        ShadowBox {
            id: shadow
            x: -margin
            y: -margin
            width: frame.width + 2 * margin
            height: frame.height + 2 * margin
            radius: card.radius
            shadows: AppTheme.cardShadow
            visible: shadows.length > 0
        }

        Rectangle {
            id: surface
            objectName: "cardSurface"
            anchors.fill: parent
            radius: card.radius
            color: card.color
            border.width: card.borderColor.a > 0 ? 1.5 : 0
            border.color: card.borderColor
            clip: true
            Behavior on color { ColorAnimation { duration: 200 } }
            Behavior on radius { NumberAnimation { duration: 200 } }

            Item {
                id: body
                anchors.fill: parent
                anchors.leftMargin: card.leftPadding
                anchors.rightMargin: card.rightPadding
                anchors.topMargin: card.topPadding
                anchors.bottomMargin: card.bottomPadding

                Binding {
                    target: card.child
                    property: "width"
                    value: body.width
                    when: card.child !== null
                }
            }
        }

        InkRipple {
            id: ripple
            anchors.fill: parent
            radius: card.radius
            color: Qt.rgba(AppTheme.textPrimary.r, AppTheme.textPrimary.g, AppTheme.textPrimary.b, 0.08)
            visible: card.tappable && opacity > 0
            opacity: 0
            NumberAnimation on progress { id: spread; from: 0; to: 1; duration: 350; easing.type: Easing.OutCubic; running: false }
            NumberAnimation { id: fade; target: ripple; property: "opacity"; to: 0; duration: 250 }
        }

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "transparent"
            border.width: 2
            border.color: AppTheme.accent
            visible: card.activeFocus
        }

        MouseArea {
            anchors.fill: parent
            enabled: card.tappable
            cursorShape: card.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onPressed: (mouse) => {
                fade.stop()
                ripple.centerX = mouse.x
                ripple.centerY = mouse.y
                ripple.opacity = 1
                spread.restart()
            }
            onReleased: fade.restart()
            onCanceled: fade.restart()
            onClicked: card.tapped()
        }
    }
}
