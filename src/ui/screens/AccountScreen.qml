import QtQuick
import QtQuick.Layouts
import Corva

// The account at a glance: the user card, the user identifier and this device; for a signed-in
// user the profile and sign-out buttons.
Rectangle {
    id: screen
    objectName: "AccountScreen"

    property string route: ""
    // " - " until the device is known.
    property string deviceText: " - "

    function getDeviceData() {
        deviceText = account.deviceText()
    }

    color: AppTheme.background
    Component.onCompleted: Qt.callLater(screen.getDeviceData)

    MineViewModel {
        id: account
    }

    component InfoRow: RowLayout {
        id: row
        property string icon: ""
        property string label: ""
        property string value: ""
        spacing: 14
        IconChip {
            icon: row.icon
            color: AppTheme.accent
            size: 38
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.label
                color: AppTheme.textSecondary
                font.pixelSize: 13
            }
            Text {
                objectName: "value"
                Layout.fillWidth: true
                text: row.value
                color: AppTheme.textPrimary
                font.pixelSize: 15
                font.weight: Font.Medium
                elide: Text.ElideMiddle
            }
        }
    }

    TitleBar {
        id: bar
        width: parent.width
        title: qsTr("my_account")
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 16
            y: 8
            width: scroller.width - 32
            spacing: 14

            AuthCard {
                Layout.fillWidth: true
                account: account
            }
            FlatCard {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 14
                    InfoRow {
                        objectName: "userIdRow"
                        Layout.fillWidth: true
                        icon: "badge"
                        label: qsTr("user_id")
                        value: account.userId
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.hairline }
                    InfoRow {
                        objectName: "deviceRow"
                        Layout.fillWidth: true
                        icon: "devices"
                        label: qsTr("devices")
                        value: screen.deviceText
                    }
                }
            }
            AppButton {
                objectName: "profileButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: account.signedIn
                text: qsTr("profile_update")
                textColor: AppTheme.textPrimary
                buttonColor: AppTheme.secondary
                onTapped: Navigator.push("ProfileUpdateScreen")
            }
            AppButton {
                objectName: "logoutButton"
                Layout.fillWidth: true
                visible: account.signedIn
                text: qsTr("logout")
                textColor: AppTheme.textPrimary
                buttonColor: AppTheme.secondary
                onTapped: logoutDialog.open()
            }
        }
    }

    ConfirmDialog {
        id: logoutDialog
        objectName: "logoutDialog"
        title: qsTr("confirm_logout")
        message: qsTr("logout_sure")
        destructive: false
        onConfirmed: Registry.authController(screen.route).logout()
    }
}
