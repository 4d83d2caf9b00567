import QtQuick

// Rounds the corners of whatever lies under it (a video, a picture) by painting the parts of its
// parent's area outside a rounded rectangle in `ground`, the plain colour around it. A clipped
// border does this with every scene-graph backend, the software one included, where a layer mask
// would need a shader.
Item {
    id: mask

    required property color ground
    property real radius: 12

    anchors.fill: parent
    clip: true

    // A border of width b around a rounded rectangle of radius r + b, lying b outside the area:
    // its inner edge is the rounded rectangle of radius r, and it reaches every corner of the area
    // once b ≥ (√2 − 1) r.
    Rectangle {
        readonly property real band: Math.ceil(mask.radius / 2) + 1
        anchors.fill: parent
        anchors.margins: -band
        radius: mask.radius + band
        color: "transparent"
        border.width: band
        border.color: mask.ground
    }
}
