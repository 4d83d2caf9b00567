import QtQuick
import Corva

// The proxy page: the catalogue's servers that are not China nodes, one card per region (code as
// the catalogue writes it, regions in listing order). A card is the region's header and, while
// expanded, one compact VpnCard per server below a thin divider. Every group starts collapsed;
// opening or closing one animates the height over 250 ms.
LocationList {
    id: tab

    property APIs apis: null
    readonly property alias rows: regionRows

    objectName: "proxyTab"
    loading: apis !== null && apis.isLoading && apis.serverCount === 0

    model: LocationRows {
        id: regionRows
        apis: tab.apis
        page: LocationRows.Proxy
        language: Language.locale
    }

    delegate: Item {
        id: row

        required property int index
        required property string kind
        required property string code
        required property string name
        required property int count
        required property bool expanded
        required property int groupIndex
        required property bool lastInGroup
        required property var vpn

        readonly property bool isHeader: kind === "header"
        // Space between two region cards.
        readonly property real gap: isHeader && groupIndex > 0 ? 12 : 0
        readonly property Item focusTarget: content.item ? (content.item.card ?? content.item) : null

        width: ListView.view.width
        height: gap + (isHeader ? 60 : 56)
        // A row that faded out with a closing group may come back for another row.
        ListView.onReused: {
            opacity = 1
            z = 0
        }

        CardSlice {
            x: 16
            y: row.gap
            width: row.width - 32
            height: row.height - row.gap
            roundTop: row.isHeader
            roundBottom: row.isHeader ? !row.expanded : row.lastInGroup
        }

        // Only the row's own kind is built; a reused row keeps it while the kind stays.
        Loader {
            id: content
            x: 16
            y: row.gap
            width: row.width - 32
            height: row.height - row.gap
            sourceComponent: row.isHeader ? headerComponent : serverComponent
        }

        Component {
            id: headerComponent

            CountryHeader {
                objectName: "header_" + row.code // qmllint disable unqualified
                code: row.code // qmllint disable unqualified
                name: row.name // qmllint disable unqualified
                count: row.count // qmllint disable unqualified
                expanded: row.expanded // qmllint disable unqualified
                onTapped: regionRows.toggle(row.code) // qmllint disable unqualified
                Keys.onTabPressed: (event) => event.accepted = tab.moveFocus(row.index, 1)
                Keys.onBacktabPressed: (event) => event.accepted = tab.moveFocus(row.index, -1)
                Keys.onDownPressed: (event) => event.accepted = tab.moveFocus(row.index, 1)
                Keys.onUpPressed: (event) => event.accepted = tab.moveFocus(row.index, -1)
            }
        }

        Component {
            id: serverComponent

            Item {
                readonly property alias card: server

                Rectangle {
                    x: 16
                    width: parent.width - 32
                    height: 1
                    color: AppTheme.hairline
                }

                VpnCard {
                    id: server
                    objectName: "server_" + vpnId
                    y: 1
                    width: parent.width
                    height: parent.height - 1
                    compact: true
                    vpn: row.vpn // qmllint disable unqualified
                    Keys.onTabPressed: (event) => event.accepted = tab.moveFocus(row.index, 1)
                    Keys.onBacktabPressed: (event) => event.accepted = tab.moveFocus(row.index, -1)
                    Keys.onDownPressed: (event) => event.accepted = tab.moveFocus(row.index, 1)
                    Keys.onUpPressed: (event) => event.accepted = tab.moveFocus(row.index, -1)
                }
            }
        }
    }

    // New rows fade in beneath the sliding cards that follow; removed rows fade out beneath them.
    view.add: Transition {
        SequentialAnimation {
            PropertyAction { property: "z"; value: -1 }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutQuad }
            PropertyAction { property: "z"; value: 0 }
        }
    }
    view.remove: Transition {
        PropertyAction { property: "z"; value: -1 }
        NumberAnimation { property: "opacity"; to: 0; duration: 250; easing.type: Easing.InOutQuad }
    }
    // A row still fading in when it is displaced again finishes its fade here.
    view.displaced: Transition {
        NumberAnimation { property: "y"; duration: 250; easing.type: Easing.InOutQuad }
        NumberAnimation { property: "opacity"; to: 1; duration: 250 }
        PropertyAction { property: "z"; value: 0 }
    }
}
