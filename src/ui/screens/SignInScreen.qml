import QtQuick
import QtQuick.Layouts
import Corva

// Sign-in: e-mail and password; on success the splash starts the program over.
AuthLayout {
    id: screen

    property string route: ""
    property AuthController controller: null
    property bool hidePassword: true
    readonly property bool _ready: AuthForms.ready([email.text, password.text])

    function submit() {
        const valid = [email.validate(), password.validate()]
        if (valid.indexOf(false) >= 0)
            return
        AuthForms.signIn(controller, email.text, password.text)
    }

    objectName: "SignInScreen"
    title: qsTr("welcome_back")
    subtitle: qsTr("sign_in_des")
    Component.onCompleted: controller = Registry.authController(route)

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
            objectName: "passwordToggle"
            hidden: screen.hidePassword
            onPressed: screen.hidePassword = !screen.hidePassword
        }
    }
    Item {
        implicitHeight: forgot.implicitHeight
        Text {
            id: forgot
            objectName: "forgotLink"
            anchors.right: parent.right
            text: qsTr("forgot_password?")
            color: AppTheme.accent
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Link
            Accessible.name: text
            TapHandler {
                onTapped: Navigator.push("ForgotPasswordScreen")
            }
        }
        height: implicitHeight
    }
    AppButton {
        objectName: "submitButton"
        text: qsTr("sign_in")
        isLoading: screen.controller ? screen.controller.isLoading : false
        buttonColor: AuthForms.authButtonColor(screen._ready, AppTheme.darkMode)
        onTapped: screen.submit()
    }

    footer: AuthFooterLink {
        objectName: "footerLink"
        prefix: qsTr("dont_have_an_account?")
        action: qsTr("register")
        onTapped: Navigator.push("SignUpScreen")
    }
}
