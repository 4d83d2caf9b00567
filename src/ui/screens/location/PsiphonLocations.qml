import QtQuick
import QtQuick.Layouts
import Corva

// China mode's choice of the Psiphon egress region: automatic choice first, then the regions of
// the stored configuration in its order. The chosen tile (preference "psiphonRegion") has a gold
// border and a gold check mark; a tap stores the region and reconnects through it.
Item {
    id: locations

    objectName: "psiphonLocations"
    // "" stands for automatic choice.
    readonly property var tiles: [{ country: "", countryName: "" }].concat(LocationChoice.psiphonRegions)
    readonly property bool empty: LocationChoice.psiphonRegions.length === 0

    NoVpnFound {
        anchors.fill: parent
        visible: locations.empty
    }

    ListView {
        id: list
        objectName: "regions"
        anchors.fill: parent
        visible: !locations.empty
        clip: true
        topMargin: 8
        bottomMargin: 20
        spacing: 10
        model: locations.empty ? [] : locations.tiles
        Accessible.role: Accessible.List

        header: SectionTitle {
            x: 16
            width: list.width - 32 // qmllint disable unqualified
            text: qsTr("select_location")
        }

        delegate: FlatCard {
            id: tile

            required property var modelData
            readonly property string code: modelData.country
            readonly property bool automatic: code === ""
            readonly property bool chosen: code === LocationChoice.psiphonRegion
            readonly property string label: automatic ? qsTr("mode_auto_region") : modelData.countryName

            objectName: "region_" + (automatic ? "auto" : code)
            x: 16
            width: list.width - 32 // qmllint disable unqualified
            padding: 14
            tappable: true
            accessibleName: label
            Accessible.checkable: true
            Accessible.checked: chosen
            borderColor: chosen ? AppTheme.brand : "transparent"
            onTapped: LocationChoice.selectPsiphonRegion(code)

            RowLayout {
                spacing: 12

                IconChip {
                    visible: tile.automatic
                    icon: "auto_awesome"
                    color: "#2F80ED"
                    size: 36
                    circle: true
                }

                FlagCircle {
                    visible: !tile.automatic
                    code: tile.code
                    size: 36
                }

                Text {
                    Layout.fillWidth: true
                    text: tile.label
                    color: AppTheme.textPrimary
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }

                Rectangle {
                    objectName: "checkMark"
                    visible: tile.chosen
                    implicitWidth: 24
                    implicitHeight: 24
                    radius: 12
                    color: AppTheme.brand

                    Icon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 16
                        color: "white"
                    }
                }
            }
        }
    }
}
