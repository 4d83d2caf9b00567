import QtQuick
import Corva

// Sign-up: name, e-mail, password twice; on success the main screen.
AuthLayout {
    id: screen

    property string route: ""
    property AuthController controller: null
    property bool hidePassword: true
    property bool hideConfirmPassword: true
    readonly property bool _ready: AuthForms.ready([name.text, email.text, password.text, confirm.text])

    function submit() {
        const valid = [name.validate(), email.validate(), password.validate(), confirm.validate()]
        if (valid.indexOf(false) >= 0)
            return
        const problem = AuthForms.signUp(controller, name.text, email.text, password.text, confirm.text)
        if (problem !== "")
            Notices.show(qsTr("register"), qsTr(problem))
    }

    objectName: "SignUpScreen"
    title: qsTr("create_account")
    subtitle: qsTr("create_account_des")
    Component.onCompleted: controller = Registry.authController(route)

    TextController {
        id: name
        objectName: "nameField"
        hint: qsTr("name")
        icon: "person"
        errorText: qsTr("enter_your_name")
    }
    TextController {
        id: email
        objectName: "emailField"
        hint: qsTr("email")
        icon: "mail"
        errorText: qsTr("enter_your_valid_email")
        inputHints: Qt.ImhEmailCharactersOnly
    }
    TextController {
        id: password
        objectName: "passwordField"
        hint: qsTr("password")
        icon: "lock"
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
        hint: qsTr("confirm_password")
        icon: "lock_reset"
        errorText: qsTr("enter_confirm_password")
        obscureText: screen.hideConfirmPassword

        PasswordToggle {
            hidden: screen.hideConfirmPassword
            onPressed: screen.hideConfirmPassword = !screen.hideConfirmPassword
        }
    }
    AppButton {
        objectName: "submitButton"
        text: qsTr("register")
        isLoading: screen.controller ? screen.controller.isLoading : false
        buttonColor: AuthForms.authButtonColor(screen._ready, AppTheme.darkMode)
        onTapped: screen.submit()
    }

    footer: AuthFooterLink {
        objectName: "footerLink"
        prefix: qsTr("already_have_an_account? ")
        action: qsTr("login")
        onTapped: Navigator.back()
    }
}
