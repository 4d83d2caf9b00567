import QtQuick
import Corva

// One traffic cell of the connection panel: an arrow chip, the label, and the current rate with
// the connection's total beside it.
Row {
    id: cell

    property string icon: ""
    property color tone: AppTheme.success
    property string label: ""
    property string rate: ""
    property string total: ""

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + rate + ", " + total

    IconChip {
        anchors.verticalCenter: parent.verticalCenter
        icon: cell.icon
        color: cell.tone
        size: 36
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: cell.width - 46
        spacing: 2

        Text {
            width: parent.width
            text: cell.label
            color: AppTheme.textSecondary
            font.pixelSize: 12
            font.weight: Font.Medium
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Row {
            width: parent.width
            spacing: 6

            Text {
                id: rateText
                objectName: "rate"
                text: cell.rate
                color: AppTheme.textPrimary
                font.pixelSize: 15
                font.weight: Font.Bold
                Accessible.ignored: true
            }
            Text {
                objectName: "total"
                anchors.baseline: rateText.baseline
                width: Math.max(0, parent.width - rateText.width - parent.spacing)
                text: cell.total
                color: AppTheme.textSecondary
                font.pixelSize: 11
                font.weight: Font.Medium
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
