import QtQuick
import QtQuick.Shapes
import Corva

// A turning three-quarter ring: something is loading.
Shape {
    id: ring

    property color color: AppTheme.brand
    property real size: 32

    width: size
    height: size
    Accessible.role: Accessible.ProgressBar

    ShapePath {
        strokeColor: ring.color
        strokeWidth: 3
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        PathAngleArc {
            centerX: ring.size / 2
            centerY: ring.size / 2
            radiusX: ring.size / 2 - 3
            radiusY: ring.size / 2 - 3
            startAngle: -90
            sweepAngle: 270
        }
    }

    RotationAnimator on rotation {
        running: ring.visible
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
    }
}
