import QtQuick
import Corva

// The locations tab: a placeholder with its title until the screen itself is built.
TabPlaceholder {
    objectName: "LocationScreen"
    title: qsTr("nav_region")
    icon: "travel_explore"
}
