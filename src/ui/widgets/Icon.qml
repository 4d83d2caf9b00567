import QtQuick
import Corva

// A glyph of the outline icon font, named by its ligature ("vpn_lock", "help_outline").
Text {
    property string name: ""
    property real size: 24

    width: size
    height: size
    text: name
    color: AppTheme.textPrimary
    font.family: AppFonts.icons
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
