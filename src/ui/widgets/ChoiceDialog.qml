import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// An alert dialog with a title and a list of rows ({icon, label, checked}); a tap on a row sends
// `chosen` with its index. The caller decides whether the dialog closes.
Popup {
    id: dialog

    property string title: ""
    property var rows: []

    signal chosen(int index)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 48, 340) : 300
    modal: true
    focus: true
    padding: 20

    background: Rectangle {
        radius: 20
        color: AppTheme.secondary
    }

    contentItem: ColumnLayout {
        spacing: 6

        Text {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: dialog.title
            color: AppTheme.textPrimary
            font.pixelSize: 18
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: dialog.rows

            Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "choice" + index
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 12
                color: tap.pressed ? AppTheme.tint(AppTheme.textPrimary, 0.08) : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: row.modelData.label
                Accessible.onPressAction: dialog.chosen(row.index) // qmllint disable unqualified

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 12
                    Icon {
                        visible: (row.modelData.icon || "") !== ""
                        name: row.modelData.icon || ""
                        size: 22
                        color: AppTheme.accent
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.label
                        color: AppTheme.textPrimary
                        font.pixelSize: 15
                        elide: Text.ElideRight
                    }
                    Icon {
                        objectName: "checkMark"
                        visible: row.modelData.checked === true
                        name: "check"
                        size: 20
                        color: AppTheme.accent
                    }
                }
                TapHandler {
                    id: tap
                    onTapped: dialog.chosen(row.index) // qmllint disable unqualified
                }
            }
        }
    }
}
