import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// The offer of a newer version: the version step, the release notes, "update now" (opens the
// download page) and, unless the offer is forced, "later". A forced offer cannot be dismissed.
// `finished(result)`: true for "later", false for "update now", undefined when dismissed.
Popup {
    id: dialog

    // currentVersion, version, downloadUrl, notes, force: see StartupDialogs.offerData.
    property var offer: ({})
    readonly property bool forced: offer.force === true
    readonly property var notes: offer.notes || []
    readonly property real windowWidth: parent ? parent.width : 420
    readonly property real windowHeight: parent ? parent.height : 780
    property var result: undefined

    signal finished(var result)

    function updateNow() {
        LinkOpener.open(dialog.offer.downloadUrl || "")
        if (!dialog.forced) {
            dialog.result = false
            dialog.close()
        }
    }

    function later() {
        dialog.result = true
        dialog.close()
    }

    objectName: "updateDialog"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: forced ? Popup.NoAutoClose : Popup.CloseOnEscape
    padding: 20
    width: Math.min(windowWidth - 48, 380)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    onClosed: finished(result)

    background: Rectangle {
        radius: 20
        color: AppTheme.secondary
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            IconChip {
                icon: "system_update"
                color: AppTheme.brand
                size: 44
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: qsTr("update_title")
                    color: AppTheme.textPrimary
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "versionLine"
                    Layout.fillWidth: true
                    text: "v" + (dialog.offer.currentVersion || "") + "  →  v" + (dialog.offer.version || "")
                    color: AppTheme.textSecondary
                    font.pixelSize: 13
                }
            }
        }

        ListView {
            id: notesList
            objectName: "notesList"
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.preferredHeight: Math.min(contentHeight, 0.3 * dialog.windowHeight)
            visible: dialog.notes.length > 0
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.notes
            spacing: 8
            ScrollBar.vertical: ScrollBar {}

            delegate: RowLayout {
                required property string modelData
                width: notesList.width // qmllint disable unqualified
                spacing: 10
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 6
                    width: 6
                    height: 6
                    radius: 3
                    color: AppTheme.brand
                }
                Text {
                    Layout.fillWidth: true
                    text: parent.modelData
                    color: AppTheme.textPrimary
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            objectName: "updateNowButton"
            Layout.fillWidth: true
            Layout.topMargin: 20
            implicitHeight: 46
            radius: 12
            color: AppTheme.brand
            Accessible.role: Accessible.Button
            Accessible.name: nowLabel.text
            Accessible.onPressAction: dialog.updateNow()

            Text {
                id: nowLabel
                anchors.centerIn: parent
                text: qsTr("update_now")
                color: "white"
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.updateNow()
            }
        }

        Text {
            objectName: "updateLaterButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: !dialog.forced
            text: qsTr("update_later")
            color: AppTheme.textSecondary
            font.pixelSize: 14
            padding: 8
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: dialog.later()

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.later()
            }
        }
    }
}
