import QtQuick
import QtQuick.Layouts
import Corva

// Edits name, e-mail and password of the signed-in user. The button turns gold when all four
// fields hold something; it validates and sends in either colour.
Rectangle {
    id: screen
    objectName: "ProfileUpdateScreen"

    property string route: ""
    property AuthController controller: null
    property bool hidePassword: true
    property bool hideConfirm: true
    readonly property bool _ready: AuthForms.ready([name.text, email.text, password.text, confirm.text])

    function submit() {
        const valid = [name.validate(), email.validate(), password.validate(), confirm.validate()]
        if (valid.indexOf(false) >= 0)
            return
        AuthForms.updateProfile(controller, name.text, email.text, password.text, confirm.text)
    }

    color: AppTheme.background
    Component.onCompleted: {
        controller = Registry.authController(route)
        name.text = account.userName
        email.text = account.userEmail
    }

    MineViewModel {
        id: account
    }

    TitleBar {
        id: bar
        width: parent.width
        title: qsTr("profile_update")
    }

    TapHandler {
        onTapped: screen.forceActiveFocus()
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
            x: 20
            y: 12
            width: scroller.width - 40
            spacing: 14

            Text {
                Layout.fillWidth: true
                text: qsTr("profile_update_des")
                color: AppTheme.textSecondary
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TextController {
                id: name
                objectName: "nameField"
                Layout.fillWidth: true
                boxed: true
                hint: qsTr("name")
                errorText: qsTr("enter_your_name")
            }
            TextController {
                id: email
                objectName: "emailField"
                Layout.fillWidth: true
                boxed: true
                hint: qsTr("email")
                errorText: qsTr("enter_your_valid_email")
                inputHints: Qt.ImhEmailCharactersOnly
            }
            TextController {
                id: password
                objectName: "passwordField"
                Layout.fillWidth: true
                boxed: true
                hint: qsTr("password")
                errorText: qsTr("enter_your_password")
                obscureText: screen.hidePassword
                PasswordToggle {
                    hidden: screen.hidePassword
                    onPressed: screen.hidePassword = !screen.hidePassword
                }
            }
            TextController {
                id: confirm
                objectName: "confirmField"
                Layout.fillWidth: true
                boxed: true
                hint: qsTr("confirm_password")
                errorText: qsTr("enter_confirm_password")
                obscureText: screen.hideConfirm
                PasswordToggle {
                    hidden: screen.hideConfirm
                    onPressed: screen.hideConfirm = !screen.hideConfirm
                }
            }
            AppButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                plain: true
                text: qsTr("update")
                isLoading: screen.controller ? screen.controller.isLoading : false
                buttonColor: screen._ready ? AppTheme.brand : AppTheme.secondary
                onTapped: screen.submit()
            }
        }
    }
}
