import QtQuick
import Corva

// A one-line form field with a hint and, once the user has touched it, its error text under it
// when it is empty (blanks count as content). The first form (default) has a leading icon, the
// given fill and no outline at rest; `boxed` is the second form: no icon, the card colour and a
// faint outline at rest. Focused: a gold outline; in error: a red one. Password fields hide
// their text while `obscureText` is true; a hidden text can be neither copied nor cut.
Column {
    id: field

    property alias text: input.text
    property string hint: ""
    property string icon: ""
    property bool boxed: false
    property color fillColor: AppTheme.background
    property string errorText: ""
    property bool obscureText: false
    property int inputHints: Qt.ImhNone
    property bool touched: false
    // The item at the end of the field (a password toggle).
    default property alias suffix: suffixSlot.data
    readonly property alias input: input
    readonly property bool valid: input.text.length > 0
    readonly property bool showsError: touched && !valid

    // Marks the field touched; true when it holds something.
    function validate(): bool {
        touched = true
        return valid
    }

    spacing: 4

    Rectangle {
        id: frame
        width: field.width
        height: 52
        radius: 12
        color: field.boxed ? AppTheme.secondary : field.fillColor
        border.width: field.showsError || input.activeFocus || field.boxed ? 1.5 : 0
        border.color: field.showsError ? "#E5484D"
                    : input.activeFocus ? AppTheme.brand
                    : field.boxed ? AppTheme.tertiary : "transparent"

        Icon {
            id: leading
            visible: field.icon !== "" && !field.boxed
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 20
            color: AppTheme.textSecondary
        }

        TextInput {
            id: input
            objectName: "input"
            anchors.left: leading.visible ? leading.right : parent.left
            anchors.leftMargin: leading.visible ? 10 : 14
            anchors.right: suffixSlot.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            color: AppTheme.textPrimary
            selectionColor: AppTheme.tint(AppTheme.brand, 0.4)
            selectedTextColor: AppTheme.textPrimary
            font.pixelSize: 15
            clip: true
            echoMode: field.obscureText ? TextInput.Password : TextInput.Normal
            inputMethodHints: field.inputHints | (field.obscureText ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : 0)
            selectByMouse: true
            activeFocusOnTab: true
            onTextEdited: field.touched = true
            Accessible.role: Accessible.EditableText
            Accessible.name: field.hint
            Accessible.passwordEdit: field.obscureText

            Text {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: field.hint
                color: AppTheme.textSecondary
                font.pixelSize: 15
                elide: Text.ElideRight
                visible: input.text.length === 0
                Accessible.ignored: true
            }
        }

        Item {
            id: suffixSlot
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: parent.height
        }
    }

    Text {
        objectName: "errorText"
        width: field.width
        leftPadding: 12
        visible: field.showsError
        text: field.errorText
        color: "#E5484D"
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
