import QtQuick
import Corva

// The China page: the catalogue's China nodes in catalogue order, one VpnCard each.
LocationList {
    id: tab

    property APIs apis: null
    readonly property alias rows: chinaRows

    objectName: "chinaTab"
    loading: apis !== null && apis.isLoading && apis.serverCount === 0
    spacing: 10

    model: LocationRows {
        id: chinaRows
        apis: tab.apis
        page: LocationRows.China
        language: Language.locale
    }

    delegate: Item {
        id: row

        required property int index
        required property var vpn
        readonly property Item focusTarget: card

        width: ListView.view.width
        height: card.implicitHeight

        VpnCard {
            id: card
            objectName: "server_" + vpnId
            x: 16
            width: row.width - 32
            height: implicitHeight
            vpn: row.vpn
            Keys.onTabPressed: (event) => event.accepted = tab.moveFocus(row.index, 1)
            Keys.onBacktabPressed: (event) => event.accepted = tab.moveFocus(row.index, -1)
            Keys.onDownPressed: (event) => event.accepted = tab.moveFocus(row.index, 1)
            Keys.onUpPressed: (event) => event.accepted = tab.moveFocus(row.index, -1)
        }
    }
}
