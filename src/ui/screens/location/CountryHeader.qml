import QtQuick
import QtQuick.Layouts
import Corva

// The tappable head of a region group: flag, region name (bold, in the accent colour while the
// group is open), a grey pill with the number of servers, and an arrow that points right while
// the group is collapsed and down while it is expanded.
Item {
    id: header

    property string code: ""
    property string name: ""
    property int count: 0
    property bool expanded: false

    signal tapped()

    implicitWidth: 320
    implicitHeight: 60
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name + ", " + count
    Accessible.checkable: true
    Accessible.checked: expanded
    Accessible.onPressAction: tapped()
    Keys.onReturnPressed: tapped()
    Keys.onEnterPressed: tapped()
    Keys.onSpacePressed: tapped()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 14
        spacing: 12

        FlagCircle {
            code: header.code
            size: 32
        }

        Text {
            objectName: "name"
            // Room for the flag, the pill and the arrow; longer names are cut.
            Layout.maximumWidth: Math.max(40, header.width - 170)
            text: header.name
            color: header.expanded ? AppTheme.accent : AppTheme.textPrimary
            font.pixelSize: 16
            font.weight: Font.Bold
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        Rectangle {
            objectName: "countPill"
            implicitWidth: countText.implicitWidth + 14
            implicitHeight: 20
            radius: 10
            color: AppTheme.tertiary

            Text {
                id: countText
                anchors.centerIn: parent
                text: header.count
                color: AppTheme.textSecondary
                font.pixelSize: 12
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }

        Item { Layout.fillWidth: true }

        Icon {
            objectName: "arrow"
            name: "expand_more"
            size: 24
            color: AppTheme.textSecondary
            rotation: header.expanded ? 0 : -90
            Behavior on rotation { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 14
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
        visible: header.activeFocus
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: header.tapped()
    }
}
