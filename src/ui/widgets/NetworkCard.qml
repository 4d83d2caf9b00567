import QtQuick
import QtQuick.Layouts
import Corva

// One row of the connection report: the glyph on a gold chip, the label above the value.
FlatCard {
    id: card

    property string icon: ""
    property string label: ""
    property string value: ""

    padding: 14

    RowLayout {
        spacing: 14
        IconChip {
            icon: card.icon
            color: AppTheme.accent
            size: 40
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: card.label
                color: AppTheme.textSecondary
                font.pixelSize: 13
                elide: Text.ElideRight
            }
            Text {
                objectName: "value"
                Layout.fillWidth: true
                text: card.value
                color: AppTheme.textPrimary
                font.pixelSize: 16
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }
    }
}
