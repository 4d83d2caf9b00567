import QtQuick
import Corva

// An icon on a tinted square (corner radius 0.3 × size) or disc; `color` is the symbol's colour
// and the fill is its tint.
Item {
    id: chip

    property string icon: ""
    property color color: AppTheme.accent
    property real size: 36
    property bool circle: false
    readonly property alias radius: fill.radius
    readonly property alias iconItem: glyph

    width: size
    height: size
    Accessible.ignored: true

    Rectangle {
        id: fill
        anchors.fill: parent
        radius: chip.circle ? chip.size / 2 : chip.size * 0.3
        color: AppTheme.tint(chip.color)
    }

    Icon {
        id: glyph
        anchors.centerIn: parent
        name: chip.icon
        size: chip.size * 0.5
        color: chip.color
    }
}
