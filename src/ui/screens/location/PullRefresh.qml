import QtQuick
import QtQuick.Shapes
import Corva

// The pull-to-refresh indicator over a vertical list. Pulling the list down past `threshold` and
// letting go starts `catalogue.refresh()`; a disc with a spinning gold arc shows the pull and stays
// until the load has completed.
Item {
    id: pull

    property Flickable flickable: null
    property CatalogueLoader catalogue: null
    property real threshold: 72

    // How far the list is pulled beyond its top.
    readonly property real distance: flickable
        ? Math.max(0, flickable.originY - flickable.topMargin - flickable.contentY) : 0
    readonly property bool refreshing: catalogue !== null && catalogue.refreshing

    Connections {
        target: pull.flickable
        function onDragEnded() {
            if (pull.distance >= pull.threshold && pull.catalogue)
                pull.catalogue.refresh()
        }
    }

    Item {
        id: disc
        objectName: "refreshIndicator"
        width: 40
        height: 40
        x: (pull.width - width) / 2
        y: pull.refreshing ? 14 : Math.min(pull.distance, pull.threshold * 1.4) * 0.6 - height
        visible: pull.refreshing || pull.distance > 0
        Accessible.role: Accessible.ProgressBar
        Accessible.name: qsTr("loading_vpns")
        Behavior on y { enabled: pull.refreshing; NumberAnimation { duration: 150 } }

        ShadowBox {
            x: -margin
            y: -margin
            width: disc.width + 2 * margin
            height: disc.height + 2 * margin
            radius: disc.width / 2
            shadows: AppTheme.glow("#1B2740", 8, 0.18, 2)
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppTheme.secondary
        }

        Shape {
            id: arc
            anchors.fill: parent
            // A growing arc while pulling, a fixed one that turns while loading.
            readonly property real sweep: pull.refreshing ? 270 : 300 * Math.min(1, pull.distance / pull.threshold)

            ShapePath {
                strokeColor: AppTheme.brand
                strokeWidth: 3
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 20
                    centerY: 20
                    radiusX: 10
                    radiusY: 10
                    startAngle: -90
                    sweepAngle: arc.sweep
                }
            }

            RotationAnimator on rotation {
                running: pull.refreshing && pull.visible
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
