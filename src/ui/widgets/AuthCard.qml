import QtQuick
import QtQuick.Layouts
import Corva

// The user card of the account screen: the avatar on a gold tint, then the name and e-mail of
// the signed-in user, or the gold sign-in button.
FlatCard {
    id: card

    required property MineViewModel account

    padding: 20

    ColumnLayout {
        spacing: 10

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 104
            height: 104
            radius: 52
            color: AppTheme.tint(AppTheme.brand)

            Avatar {
                objectName: "avatar"
                anchors.centerIn: parent
                size: 84
                source: card.account.signedIn ? card.account.userImage : ""
            }
        }
        Text {
            objectName: "cardName"
            Layout.fillWidth: true
            visible: card.account.signedIn && text !== ""
            text: card.account.userName
            color: AppTheme.textPrimary
            font.pixelSize: 20
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        Text {
            objectName: "cardEmail"
            Layout.fillWidth: true
            visible: card.account.signedIn && text !== ""
            text: card.account.userEmail
            color: AppTheme.textSecondary
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        AppButton {
            objectName: "cardSignIn"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: !card.account.signedIn
            text: qsTr("sign_in")
            buttonColor: AppTheme.brand
            onTapped: Navigator.push("SignInScreen")
        }
    }
}
