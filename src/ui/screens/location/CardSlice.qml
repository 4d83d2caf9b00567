import QtQuick
import Corva

// One horizontal slice of a rounded card and of its shadow. A region group's card is drawn row by
// row in a virtualized list, so each row paints only its own slice. A slice with a rounded end
// paints the card's shadow, reaching past its straight edge and cut there, so that slices join
// without a seam. A slice with no rounded end (a row inside a group) only has the shadow's sides,
// which do not change along the card: two gradient strips instead of a blurred image.
Item {
    id: slice

    property bool roundTop: true
    property bool roundBottom: true
    property real radius: 16
    property color color: AppTheme.secondary

    readonly property var shadows: AppTheme.cardShadow
    readonly property bool straight: !roundTop && !roundBottom
    // How far the whole card would reach beyond a straight (cut) edge.
    readonly property real reach: radius + shadow.margin
    readonly property real extendTop: roundTop ? 0 : reach
    readonly property real extendBottom: roundBottom ? 0 : reach

    // The shadows' opacity at `distance` px outside a long straight edge: each shadow is the
    // card's shape blurred with the sigma of its blur radius (as ShadowBox draws it).
    function sideShade(distance) {
        let clear = 1
        for (const s of shadows) {
            const sigma = s.blurRadius * 0.57735 + 0.5
            clear *= 1 - s.color.a * (1 - normalCdf((distance - Math.abs(s.offsetX)) / sigma))
        }
        return 1 - clear
    }

    function normalCdf(x) {
        // Abramowitz and Stegun 7.1.26, good to 1.5e-7.
        const z = Math.abs(x) / Math.SQRT2
        const t = 1 / (1 + 0.3275911 * z)
        const erf = 1 - ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t
                         + 0.254829592) * t * Math.exp(-z * z)
        return 0.5 * (1 + (x < 0 ? -erf : erf))
    }

    function shadeColor(distance) {
        const tone = shadows.length > 0 ? shadows[0].color : "black"
        return Qt.rgba(tone.r, tone.g, tone.b, sideShade(distance))
    }

    // Shadows spill sideways everywhere, up and down only at the card's rounded ends.
    Item {
        x: -shadow.margin
        y: slice.roundTop ? -shadow.margin : 0
        width: slice.width + 2 * shadow.margin
        height: slice.height + (slice.roundTop ? shadow.margin : 0) + (slice.roundBottom ? shadow.margin : 0)
        clip: true
        visible: !slice.straight && slice.shadows.length > 0

        ShadowBox {
            id: shadow
            x: 0
            y: -slice.extendTop - (slice.roundTop ? 0 : shadow.margin)
            width: parent.width
            height: slice.height + slice.extendTop + slice.extendBottom + 2 * margin
            radius: slice.radius
            shadows: parent.visible ? slice.shadows : []
        }
    }

    Repeater {
        model: slice.straight && slice.shadows.length > 0 ? [-1, 1] : []

        Rectangle {
            required property int modelData
            readonly property real strip: 40

            x: modelData < 0 ? -strip : slice.width // qmllint disable unqualified
            width: strip
            height: slice.height // qmllint disable unqualified
            gradient: Gradient {
                orientation: Gradient.Horizontal
                // Distances from the card's edge, nearest at the card's side of the strip.
                GradientStop { position: 0.0; color: slice.shadeColor(modelData < 0 ? 40 : 0) } // qmllint disable unqualified
                GradientStop { position: 0.1; color: slice.shadeColor(modelData < 0 ? 36 : 4) } // qmllint disable unqualified
                GradientStop { position: 0.25; color: slice.shadeColor(modelData < 0 ? 30 : 10) } // qmllint disable unqualified
                GradientStop { position: 0.45; color: slice.shadeColor(modelData < 0 ? 22 : 18) } // qmllint disable unqualified
                GradientStop { position: 0.55; color: slice.shadeColor(modelData < 0 ? 18 : 22) } // qmllint disable unqualified
                GradientStop { position: 0.75; color: slice.shadeColor(modelData < 0 ? 10 : 30) } // qmllint disable unqualified
                GradientStop { position: 0.9; color: slice.shadeColor(modelData < 0 ? 4 : 36) } // qmllint disable unqualified
                GradientStop { position: 1.0; color: slice.shadeColor(modelData < 0 ? 0 : 40) } // qmllint disable unqualified
            }
        }
    }

    Item {
        anchors.fill: parent
        clip: !slice.roundTop || !slice.roundBottom

        Rectangle {
            y: -slice.extendTop
            width: parent.width
            height: slice.height + slice.extendTop + slice.extendBottom
            radius: slice.radius
            color: slice.color
        }
    }
}
