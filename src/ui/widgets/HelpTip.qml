import QtQuick
import QtQuick.Controls
import Corva

// A small help icon whose tap (not hover) opens `text` in a bubble for five seconds: white text
// on dark translucent ground, below the icon where there is room, kept clear of the window edges.
Item {
    id: tip

    property string text: ""
    property color color: AppTheme.textSecondary
    property real size: 15
    readonly property alias bubble: bubble

    implicitWidth: size
    implicitHeight: size
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: toggle()
    Keys.onReturnPressed: toggle()
    Keys.onEnterPressed: toggle()
    Keys.onSpacePressed: toggle()

    function toggle() {
        if (bubble.visible)
            bubble.close()
        else
            bubble.open()
    }

    Icon {
        anchors.centerIn: parent
        name: "help_outline"
        size: tip.size
        color: tip.color
    }

    // A finger-sized target around the small glyph.
    MouseArea {
        anchors.centerIn: parent
        width: Math.max(parent.width, 28)
        height: Math.max(parent.height, 28)
        cursorShape: Qt.PointingHandCursor
        onClicked: tip.toggle()
    }

    ToolTip {
        id: bubble
        objectName: "helpBubble"
        text: tip.text
        timeout: 5000
        delay: 0
        margins: 8
        padding: 10
        // Below the icon when it fits in the window, else above it.
        readonly property real spaceBelow: {
            const win = tip.Window.window
            if (!win)
                return 1e6
            return win.height - tip.mapToItem(null, 0, tip.height).y
        }
        width: Math.min(implicitWidth, 260)
        x: (tip.width - width) / 2
        y: spaceBelow >= height + 14 ? tip.height + 6 : -height - 6

        contentItem: Text {
            text: bubble.text
            color: "white"
            font.pixelSize: 12
            wrapMode: Text.Wrap
            lineHeight: 1.2
        }
        background: Rectangle {
            radius: 8
            color: Qt.rgba(0.09, 0.1, 0.13, 0.9)
        }
    }
}
