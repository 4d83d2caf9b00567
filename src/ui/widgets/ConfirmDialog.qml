import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// An alert dialog with a message and two actions: `no` closes it, `yes` (in red when
// `destructive`) closes it and sends `confirmed`.
Popup {
    id: dialog

    property string title: ""
    property string message: ""
    property string noText: qsTr("no")
    property string yesText: qsTr("yes")
    property bool destructive: true

    signal confirmed()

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

    component Action: Text {
        id: action
        signal activated()
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        horizontalAlignment: Text.AlignHCenter
        topPadding: 12
        bottomPadding: 12
        font.pixelSize: 16
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: action.activated()
        TapHandler {
            onTapped: action.activated()
        }
    }

    contentItem: ColumnLayout {
        spacing: 10

        Text {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            text: dialog.title
            color: AppTheme.textPrimary
            font.pixelSize: 18
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "dialogMessage"
            Layout.fillWidth: true
            text: dialog.message
            color: AppTheme.textSecondary
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Action {
                objectName: "noButton"
                text: dialog.noText
                color: AppTheme.accent
                onActivated: dialog.close()
            }
            Action {
                objectName: "yesButton"
                text: dialog.yesText
                color: dialog.destructive ? "#E5484D" : AppTheme.accent
                onActivated: {
                    dialog.close()
                    dialog.confirmed()
                }
            }
        }
    }
}
