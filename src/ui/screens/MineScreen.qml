import QtQuick
import Corva

// The me tab: a placeholder with its title until the screen itself is built.
TabPlaceholder {
    objectName: "MineScreen"
    title: qsTr("nav_mine")
    icon: "account_circle"
}
