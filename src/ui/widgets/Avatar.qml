import QtQuick
import Corva

// A round user picture: the picture at `source` (through the image file cache, so it is fetched
// once and kept across runs) clipped to a disc, or the placeholder (a user glyph on a disc) while
// there is none, while it loads and when it fails.
Item {
    id: avatar

    property string source: ""
    property real size: 56
    property color placeholderColor: AppTheme.brand
    property color glyphColor: "white"

    readonly property bool showsPicture: picture.status === Image.Ready

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.placeholderColor
        visible: !avatar.showsPicture

        Icon {
            anchors.centerIn: parent
            name: "person"
            size: avatar.size * 0.55
            color: avatar.glyphColor
        }
    }

    CachedImage {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        url: avatar.source
        sourceSize.width: avatar.size * 2
        sourceSize.height: avatar.size * 2
        visible: false
    }

    // The picture cut to a disc by a canvas clip, which the software renderer draws too. The
    // canvas holds its own copy of the picture, loaded by address once the item has it: it paints
    // again when that copy is in.
    Canvas {
        id: disc
        anchors.fill: parent
        visible: avatar.showsPicture
        onImageLoaded: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (!avatar.showsPicture)
                return
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            ctx.drawImage(picture, 0, 0, width, height)
        }
    }

    Connections {
        target: picture
        function onStatusChanged() {
            disc.requestPaint()
        }
    }
}
