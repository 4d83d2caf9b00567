import QtQuick
import QtQuick.Layouts
import Corva

// Password reset with a one-time code mailed to the account. The code button counts down for a
// minute after a code was sent; the countdown and the password toggles belong to the controller.
AuthLayout {
    id: screen

    property string route: ""
    property AuthController controller: null
    // Screenshots: a countdown shown as running at this many seconds (-1: none).
    property int previewCountdown: -1
    readonly property bool _ready: AuthForms.ready([email.text, otp.text, password.text, confirm.text])
    readonly property bool codeSent: controller ? controller.isOtpSent : false

    function sendCode() {
        if (codeSent)
            return
        const problem = AuthForms.sendCode(controller, email.text)
        if (problem !== "")
            Notices.show(qsTr("reset_password"), qsTr(problem))
    }

    function submit() {
        const valid = [email.validate(), otp.validate(), password.validate(), confirm.validate()]
        if (valid.indexOf(false) >= 0)
            return
        const problem = AuthForms.resetPassword(controller, email.text, otp.text, password.text, confirm.text)
        if (problem !== "")
            Notices.show(qsTr("reset_password"), qsTr(problem))
    }

    objectName: "ForgotPasswordScreen"
    title: qsTr("reset_password")
    subtitle: qsTr("forgot_password_des")
    Component.onCompleted: {
        controller = Registry.authController(route)
        if (previewCountdown >= 0) {
            controller._previewCountdown(previewCountdown)
            email.text = "ann.lee@corvavpn.example"
        }
    }

    TextController {
        id: email
        objectName: "emailField"
        hint: qsTr("email")
        icon: "mail"
        errorText: qsTr("enter_your_valid_email")
        inputHints: Qt.ImhEmailCharactersOnly
    }
    RowLayout {
        spacing: 10

        TextController {
            id: otp
            objectName: "otpField"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            hint: qsTr("otp")
            icon: "pin"
            errorText: qsTr("enter_your_otp")
            inputHints: Qt.ImhDigitsOnly
        }
        Rectangle {
            objectName: "sendCodeButton"
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: 52
            Layout.preferredWidth: Math.max(96, codeLabel.implicitWidth + 28)
            radius: 12
            color: AppTheme.tint(AppTheme.brand)
            Accessible.role: Accessible.Button
            Accessible.name: codeLabel.text
            Accessible.onPressAction: screen.sendCode()

            Text {
                id: codeLabel
                objectName: "sendCodeLabel"
                anchors.centerIn: parent
                text: screen.codeSent ? screen.controller.otpCountdown + "s" : qsTr("send_otp")
                color: screen.codeSent ? AppTheme.textSecondary : AppTheme.accent
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            TapHandler {
                enabled: !screen.codeSent
                onTapped: screen.sendCode()
            }
        }
    }
    TextController {
        id: password
        objectName: "passwordField"
        hint: qsTr("new_password")
        icon: "lock"
        errorText: qsTr("enter_your_password")
        obscureText: screen.controller ? screen.controller.hideNewPassword : true

        PasswordToggle {
            hidden: password.obscureText
            onPressed: screen.controller.hideNewPassword = !screen.controller.hideNewPassword
        }
    }
    TextController {
        id: confirm
        objectName: "confirmField"
        hint: qsTr("confirm_password")
        icon: "lock_reset"
        errorText: qsTr("enter_confirm_password")
        obscureText: screen.controller ? screen.controller.hideConfirmPassword : true

        PasswordToggle {
            hidden: confirm.obscureText
            onPressed: screen.controller.hideConfirmPassword = !screen.controller.hideConfirmPassword
        }
    }
    AppButton {
        objectName: "submitButton"
        text: qsTr("reset_password")
        isLoading: screen.controller ? screen.controller.isLoading : false
        buttonColor: AuthForms.authButtonColor(screen._ready, AppTheme.darkMode)
        onTapped: screen.submit()
    }

    footer: AuthFooterLink {
        objectName: "footerLink"
        prefix: ""
        action: qsTr("back_to_login")
        onTapped: Navigator.back()
    }
}
