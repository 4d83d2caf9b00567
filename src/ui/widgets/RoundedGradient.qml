import QtQuick
import QtQuick.Shapes

// A rounded square filled with one colour or a diagonal gradient of several, top-left to
// bottom-right.
Shape {
    id: tile

    property var colors: []
    property real radius: 12

    antialiasing: true

    function stopsFor(list) {
        const stops = []
        for (let i = 0; i < list.length; ++i)
            stops.push(stopComponent.createObject(gradient, { position: list.length > 1 ? i / (list.length - 1) : 0, color: list[i] }))
        return stops
    }

    Component {
        id: stopComponent
        GradientStop {}
    }

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            id: gradient
            x1: 0
            y1: 0
            x2: tile.width
            y2: tile.height
            stops: tile.stopsFor(tile.colors.length > 0 ? tile.colors : ["black"])
        }
        startX: tile.radius
        startY: 0
        PathLine { x: tile.width - tile.radius; y: 0 }
        PathArc { x: tile.width; y: tile.radius; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: tile.width; y: tile.height - tile.radius }
        PathArc { x: tile.width - tile.radius; y: tile.height; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: tile.radius; y: tile.height }
        PathArc { x: 0; y: tile.height - tile.radius; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: 0; y: tile.radius }
        PathArc { x: tile.radius; y: 0; radiusX: tile.radius; radiusY: tile.radius }
    }
}
