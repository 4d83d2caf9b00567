import QtQuick
import QtQuick.Controls
import Corva

// A modal sheet that rises from the bottom of the window; its children stack from the top.
Popup {
    id: sheet

    default property alias content: body.data

    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 400
    modal: true
    focus: true
    padding: 20
    topPadding: 12
    bottomPadding: 28

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 220; easing.type: Easing.OutCubic }
    }

    background: Rectangle {
        radius: 20
        color: AppTheme.secondary
        Rectangle {
            width: parent.width
            height: parent.radius
            anchors.bottom: parent.bottom
            color: parent.color
        }
    }

    contentItem: Column {
        id: body
        spacing: 6

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: AppTheme.tertiary
        }
    }
}
