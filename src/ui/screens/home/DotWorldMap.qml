import QtQuick
import Corva

// The world as a grid of dots behind the home screen's upper half, turned so that the selected
// country sits right of the centre, with a pulsing marker on it. Decorative: it takes no input.
// The dots are painted once per colour and country; only the small marker repaints per frame.
Item {
    id: map

    // Any case; an unknown code centres the map on longitude 105 without a marker.
    property string countryCode: ""
    // The marker's colour.
    property color color: AppTheme.accent
    // The repeating animation's value, 0 … 1.
    property real pulse: 0
    // Where the marker is drawn: the map itself, or an item at the same place above a cached
    // layer that holds the map (the marker then repaints without the layer).
    property Item markerParent: map

    Accessible.ignored: true

    DotMapPainter {
        objectName: "dotMap"
        anchors.fill: parent
        countryCode: map.countryCode
        dark: AppTheme.darkMode
    }

    PulsePainter {
        id: marker
        objectName: "pulse"
        parent: map.markerParent
        countryCode: map.countryCode
        mapSize: Qt.size(map.width, map.height)
        color: map.color
        progress: map.pulse
        visible: known
    }
}
