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
            objectName: "recentServer" + index // qmllint disable unqualified
            width: recent.width // qmllint disable unqualified
            vpn: modelData // qmllint disable unqualified
        }
    }
}
