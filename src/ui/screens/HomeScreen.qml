import QtQuick
import Corva

// The connect tab: a placeholder with its title until the screen itself is built.
TabPlaceholder {
    objectName: "HomeScreen"
    title: qsTr("nav_connect")
    icon: "verified_user"
}
