pragma ComponentBehavior: Bound
import QtQuick
import Corva

// The recently used servers, newest first, as server cards; a card's tap selects and connects.
Column {
    id: recent

    // Vpn records.
    property var servers: []

    spacing: 10

    SectionTitle {
        width: parent.width
        bottomPadding: 0
        text: qsTr("recent_servers")
    }

    Repeater {
        model: recent.servers

        VpnCard {
            required property var modelData
            required property int index
            objectName: "recentServer" + index
            width: recent.width
            vpn: modelData
        }
    }
}
