import QtQuick
import Corva

// The recommended apps tab: a placeholder with its title until the screen itself is built.
TabPlaceholder {
    objectName: "AppsScreen"
    title: qsTr("nav_apps")
    icon: "apps"
}
