import QtQuick
import QtQuick.Layouts
import Corva

// One catalogue server: its round flag, its `countryNames` on one line and a round mark at the
// end, gold with a white check when it is the selected server (same `id`),
// an empty ring otherwise.
//
//   VpnCard { vpn: HomeController.vpn }            // a card of its own (China page, recent servers)
//   VpnCard { vpn: model.vpn; compact: true }       // a plain row inside a region group
//
// `vpn` is a Vpn record (a LocationRows row, HomeController.vpn) or its stored JSON form as a JS
// object (an element of JSON.parse of "recentServers"). A tap (mouse, Enter, Space or the
// accessibility press action) sends `tapped()` and then calls LocationChoice.selectServer(vpnId),
// which selects the server, shows the connect tab and connects; with `selectsOnTap: false` only
// `tapped()` is sent. Regular cards are tinted gold with a gold border while selected.
Item {
    id: card

    property var vpn: null
    property bool compact: false
    property bool selectsOnTap: true

    // The record's fields, from either form.
    readonly property string vpnId: vpn ? String(vpn.id ?? "null") : ""
    readonly property string countryCode: vpn ? (vpn.countryCode ?? vpn.country_code ?? "") : ""
    readonly property string countryNames: vpn ? (vpn.countryNames ?? vpn.country_names ?? "") : ""
    readonly property bool selected: !!vpn && vpnId === LocationChoice.selectedId

    signal tapped()

    function activate() {
        tapped()
        if (selectsOnTap && vpn)
            LocationChoice.selectServer(card.vpnId)
    }

    implicitWidth: 320
    implicitHeight: compact ? 56 : 64
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: countryNames
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: activate()
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Keys.onSpacePressed: activate()

    // The regular card's surface and shadow; compact rows lie on their group's card.
    Loader {
        anchors.fill: parent
        active: !card.compact
        sourceComponent: FlatCard {
            color: card.selected ? Qt.tint(AppTheme.secondary, AppTheme.tint(AppTheme.brand)) : AppTheme.secondary // qmllint disable unqualified
            borderColor: card.selected ? AppTheme.brand : "transparent" // qmllint disable unqualified
        }
    }

    InkRipple {
        id: ripple
        anchors.fill: parent
        radius: card.compact ? 0 : 16
        color: Qt.rgba(AppTheme.textPrimary.r, AppTheme.textPrimary.g, AppTheme.textPrimary.b, 0.08)
        visible: opacity > 0
        opacity: 0
        NumberAnimation on progress { id: spread; from: 0; to: 1; duration: 350; easing.type: Easing.OutCubic; running: false }
        NumberAnimation { id: fade; target: ripple; property: "opacity"; to: 0; duration: 250 }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        FlagCircle {
            objectName: "flag"
            code: card.countryCode
            size: card.compact ? 28 : 32
        }

        Text {
            objectName: "name"
            Layout.fillWidth: true
            text: card.countryNames
            color: card.selected ? AppTheme.accent : AppTheme.textPrimary
            font.pixelSize: 15
            font.weight: card.selected ? Font.Bold : Font.Medium
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }

        Rectangle {
            objectName: "mark"
            implicitWidth: 22
            implicitHeight: 22
            radius: 11
            color: card.selected ? AppTheme.brand : "transparent"
            border.width: card.selected ? 0 : 1.5
            border.color: AppTheme.tertiary

            Icon {
                anchors.centerIn: parent
                visible: card.selected
                name: "check"
                size: 16
                color: "white"
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: card.compact ? 4 : 16
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
        visible: card.activeFocus
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: (mouse) => {
            fade.stop()
            ripple.centerX = mouse.x
            ripple.centerY = mouse.y
            ripple.opacity = 1
            spread.restart()
        }
        onReleased: fade.restart()
        onCanceled: fade.restart()
        onClicked: card.activate()
    }
}
