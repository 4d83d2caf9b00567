import QtQuick
import Corva

// The product name as a word mark: the stem large and heavy through a blue gradient, then
// "VPN" in the same size in the foreground colour, on one baseline.
Item {
    id: mark

    property bool isDark: false
    property string name: Language.appName
    property real fontSize: 36

    readonly property var parts: splitName(name)

    // {stem, suffix, gap}: a name ending in "VPN" (and longer than it) splits before "VPN"; the
    // gap is 4 after a CJK stem (any code point above U+2E80), else 10.
    function splitName(text) {
        if (text.length > 3 && text.endsWith("VPN")) {
            const stem = text.slice(0, text.length - 3).trim()
            return { stem: stem, suffix: "VPN", gap: hasCjk(stem) ? 4 : 10 }
        }
        return { stem: text, suffix: "", gap: 0 }
    }

    function hasCjk(text) {
        for (const ch of text) {
            if (ch.codePointAt(0) > 0x2E80)
                return true
        }
        return false
    }

    implicitWidth: stem.implicitWidth + (parts.suffix ? parts.gap + suffix.implicitWidth : 0)
    implicitHeight: Math.max(stem.implicitHeight, suffix.implicitHeight)
    Accessible.role: Accessible.Heading
    Accessible.name: name

    GradientText {
        id: stem
        objectName: "brandStem"
        width: implicitWidth
        height: implicitHeight
        anchors.verticalCenter: parent.verticalCenter
        text: mark.parts.stem
        font.pixelSize: mark.fontSize
        font.weight: Font.ExtraBold
        font.letterSpacing: mark.parts.gap === 4 ? 1 : 0.5
        startColor: mark.isDark ? "#7DB2FF" : "#3D7CFF"
        endColor: mark.isDark ? "#3D7CFF" : "#1A3A9E"
    }

    Text {
        id: suffix
        objectName: "brandSuffix"
        x: stem.width + mark.parts.gap
        anchors.baseline: stem.baseline
        visible: mark.parts.suffix.length > 0
        text: mark.parts.suffix
        color: AppTheme.paletteFor(mark.isDark).textPrimary
        font.pixelSize: mark.fontSize
        font.weight: Font.ExtraBold
        font.letterSpacing: 0.5
        Accessible.ignored: true
    }
}
