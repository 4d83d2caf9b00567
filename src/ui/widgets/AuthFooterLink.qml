import QtQuick
import Corva

// One centred line under an account form: the prefix, then the tappable action in bold gold.
Item {
    id: link

    property string prefix: ""
    property string action: ""

    signal tapped()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 8

    Row {
        id: row
        anchors.centerIn: parent

        Text {
            text: link.prefix
            color: AppTheme.textSecondary
            font.pixelSize: 14
        }
        Text {
            objectName: "footerAction"
            text: link.action
            color: AppTheme.accent
            font.pixelSize: 14
            font.weight: Font.Bold
            Accessible.role: Accessible.Link
            Accessible.name: text
            Accessible.onPressAction: link.tapped()

            TapHandler {
                onTapped: link.tapped()
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
