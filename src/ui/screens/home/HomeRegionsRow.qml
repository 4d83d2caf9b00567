import QtQuick
import Corva

// The popular regions: a heading (with the link to all locations in international mode) above a
// horizontally scrolling row of chips.
Column {
    id: row

    // HomeViewModel.regions.
    property var regions: []
    property bool chinaMode: false

    signal viewAll()
    signal regionTapped(string code)

    spacing: 2

    Item {
        width: parent.width
        height: title.implicitHeight

        SectionTitle {
            id: title
            anchors.left: parent.left
            anchors.right: allLink.left
            text: qsTr("hot_regions")
        }
        Text {
            id: allLink
            objectName: "viewAll"
            anchors.right: parent.right
            anchors.rightMargin: 4
            visible: !row.chinaMode
            text: qsTr("view_all") + " >"
            color: AppTheme.accent
            font.pixelSize: 13
            font.weight: Font.DemiBold
            activeFocusOnTab: visible
            Accessible.role: Accessible.Link
            Accessible.name: qsTr("view_all")
            Accessible.onPressAction: row.viewAll()
            Keys.onSpacePressed: row.viewAll()
            Keys.onReturnPressed: row.viewAll()
            Keys.onEnterPressed: row.viewAll()
            font.underline: activeFocus

            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: row.viewAll()
            }
        }
    }

    ListView {
        id: chips
        objectName: "regionChips"
        width: parent.width
        height: 44
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: row.regions
        leftMargin: 2
        rightMargin: 2

        delegate: HomeRegionChip {
            objectName: "regionChip_" + modelData.code // qmllint disable unqualified
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            code: modelData.code // qmllint disable unqualified
            name: modelData.name // qmllint disable unqualified
            count: modelData.count !== undefined ? modelData.count : -1 // qmllint disable unqualified
            automatic: modelData.automatic === true // qmllint disable unqualified
            highlighted: modelData.highlighted // qmllint disable unqualified
            onTapped: row.regionTapped(modelData.code) // qmllint disable unqualified
            onActiveFocusChanged: if (activeFocus) chips.positionViewAtIndex(index, ListView.Contain) // qmllint disable unqualified
        }
    }
}
