import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// The first-run privacy consent. Modal, not closed by a tap outside, in the system's light or
// dark look. Its texts are fixed English. "Agree" stores "isIntro" and finishes 300 ms after
// closing; "Disagree" closes and stores nothing.
Popup {
    id: dialog

    property bool isDark: SystemTheme.dark
    readonly property var colors: AppTheme.paletteFor(isDark)
    readonly property color gold: AppTheme.brand

    // After the dialog has closed (and, for "Agree", the 300 ms pause).
    signal finished(bool agreed)

    function agree() {
        Prefs.setIsIntro(true)
        close()
        afterAgree.start()
    }

    function disagree() {
        close()
        finished(false)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 40, 380) : 340
    height: parent ? Math.min(implicitHeight, parent.height - 48) : implicitHeight
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, dialog.isDark ? 0.6 : 0.45) } // qmllint disable unqualified

    background: Rectangle {
        radius: 20
        color: dialog.colors.secondary
    }

    Timer {
        id: afterAgree
        interval: 300
        onTriggered: dialog.finished(true)
    }

    component ListRow: RowLayout {
        property string icon
        property string text
        spacing: 12
        Layout.fillWidth: true
        IconChip {
            icon: parent.icon
            color: dialog.gold // qmllint disable unqualified
            size: 32
            Layout.alignment: Qt.AlignTop
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: parent.text
            color: dialog.colors.textPrimary // qmllint disable unqualified
            font.pixelSize: 14
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
    }

    component ActionButton: Rectangle {
        id: button
        property string text
        property color textColor
        property bool bold: false
        signal activated()
        Layout.fillWidth: true
        implicitHeight: 48
        radius: 12
        activeFocusOnTab: true
        border.width: activeFocus ? 2 : 0
        border.color: dialog.colors.accent // qmllint disable unqualified
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: activated()
        Keys.onReturnPressed: activated()
        Keys.onEnterPressed: activated()
        Keys.onSpacePressed: activated()
        Text {
            anchors.centerIn: parent
            text: button.text
            color: button.textColor
            font.pixelSize: 15
            font.weight: button.bold ? Font.Bold : Font.DemiBold
            Accessible.ignored: true
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.activated()
        }
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: content.implicitHeight + 48
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 14

            IconChip {
                objectName: "consentBadge"
                Layout.alignment: Qt.AlignHCenter
                icon: "vpn_lock"
                color: dialog.gold
                size: 60
                circle: true
            }
            Text {
                Layout.fillWidth: true
                text: "We value your privacy"
                color: dialog.colors.textPrimary
                font.pixelSize: 20
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            Text {
                Layout.fillWidth: true
                text: "CORVA VPN may collect limited data such as:"
                color: dialog.colors.textSecondary
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
            ListRow {
                icon: "timer"
                text: "Connection duration and selected server location"
            }
            ListRow {
                icon: "bug_report"
                text: "App crash logs and error reports"
            }
            Text {
                Layout.fillWidth: true
                text: "We do not log your browsing activity or personal identity. This data is used only to maintain and improve the service."
                color: dialog.colors.textSecondary
                font.pixelSize: 14
                lineHeight: 1.15
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: "By tapping 'Agree', you consent to the above data being collected and processed."
                color: dialog.colors.textSecondary
                font.pixelSize: 13
                font.italic: true
                lineHeight: 1.15
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 1
                color: dialog.colors.hairline
            }
            ActionButton {
                objectName: "agreeButton"
                text: "Agree"
                color: dialog.gold
                textColor: dialog.isDark ? "black" : "white"
                bold: true
                onActivated: dialog.agree()
            }
            ActionButton {
                objectName: "disagreeButton"
                text: "Disagree"
                color: "transparent"
                textColor: dialog.colors.textSecondary
                onActivated: dialog.disagree()
            }
        }
    }
}
