import QtQuick
import Corva

// A region's flag as a disc with a thin ring in the palette's tertiary colour. `code` is a
// two-letter region code in either case; a code without a bundled flag shows the neutral one.
//
//   FlagCircle { code: "us"; size: 32 }
Item {
    id: flag

    property string code: ""
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    RoundFlag {
        anchors.fill: parent
        code: flag.code.toUpperCase()
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: AppTheme.tertiary
    }
}
