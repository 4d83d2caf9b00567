import QtQuick
import Corva

// The product logo on a small rounded tile; in the light appearance it carries a soft blue glow.
Item {
    id: logo

    property real size: 64
    property bool isDark: AppTheme.darkMode
    property alias asynchronous: picture.asynchronous

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: Language.appName

    ShadowBox {
        x: -margin
        y: -margin
        width: logo.width + 2 * margin
        height: logo.height + 2 * margin
        radius: tile.radius
        shadows: logo.isDark ? [] : AppTheme.glow("#2F6BFF", logo.size * 0.35, 0.28, logo.size * 0.12)
        visible: !logo.isDark
    }

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: logo.size * 0.226
        color: "transparent"

        Image {
            id: picture
            anchors.fill: parent
            source: "qrc:/images/logo.png"
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }
    }
}
