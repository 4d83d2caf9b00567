import QtQuick
import QtQuick.Layouts
import Corva

// The bar at the top of a pushed screen: a back arrow (the system's back action), the title and
// optional actions at the end.
Rectangle {
    id: bar

    property string title: ""
    default property alias actions: actionRow.data

    implicitHeight: 56
    color: AppTheme.background

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 8
        spacing: 4

        Item {
            objectName: "backArrow"
            implicitWidth: 44
            implicitHeight: 44
            Accessible.role: Accessible.Button
            Accessible.name: "Back"
            Accessible.onPressAction: Navigator.requestBack()
            Icon {
                anchors.centerIn: parent
                name: "arrow_back"
                size: 22
                color: AppTheme.textPrimary
            }
            TapHandler {
                onTapped: Navigator.requestBack()
            }
        }
        Text {
            objectName: "barTitle"
            Layout.fillWidth: true
            text: bar.title
            color: AppTheme.textPrimary
            font.pixelSize: 18
            font.weight: Font.Bold
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        Row {
            id: actionRow
            spacing: 4
        }
    }
}
