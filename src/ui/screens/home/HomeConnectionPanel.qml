import QtQuick
import Corva

// The connection panel: where the tunnel leads (tap to change the server in international mode)
// above the download and upload cells.
FlatCard {
    id: panel

    // HomeViewModel.panel.
    property var info: ({})
    property string downloadRate: ""
    property string downloadTotal: ""
    property string uploadRate: ""
    property string uploadTotal: ""
    property color blue: "#3D7BF7"

    signal changeServer()

    radius: 20
    padding: 0

    Column {
        Item {
            id: upper
            objectName: "panelServer"
            width: parent.width
            height: 76
            activeFocusOnTab: panel.info.changeable === true
            Accessible.role: panel.info.changeable ? Accessible.Button : Accessible.StaticText
            Accessible.name: qsTr("current_server") + ": " + (panel.info.title || "") + ", " + (panel.info.subtitle || "")
            Accessible.description: panel.info.changeable ? qsTr("change_server") : ""
            Accessible.onPressAction: if (panel.info.changeable) panel.changeServer()
            Keys.onSpacePressed: if (panel.info.changeable) panel.changeServer()
            Keys.onReturnPressed: if (panel.info.changeable) panel.changeServer()
            Keys.onEnterPressed: if (panel.info.changeable) panel.changeServer()

            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                radius: 16
                color: "transparent"
                border.width: 2
                border.color: AppTheme.accent
                visible: upper.activeFocus
            }

            MouseArea {
                anchors.fill: parent
                enabled: panel.info.changeable === true
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: panel.changeServer()
            }

            Row {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40

                    FlagCircle {
                        objectName: "panelFlag"
                        visible: (panel.info.flagCode || "") !== ""
                        code: panel.info.flagCode || ""
                        size: 40
                    }
                    IconChip {
                        objectName: "panelIcon"
                        visible: (panel.info.flagCode || "") === ""
                        icon: panel.info.changeable ? "travel_explore" : "auto_awesome"
                        color: panel.blue
                        size: 40
                        circle: true
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 52 - (changePill.visible ? changePill.width + 12 : 0)
                    spacing: 1

                    Text {
                        width: parent.width
                        text: qsTr("current_server")
                        color: AppTheme.textSecondary
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "panelTitle"
                        width: parent.width
                        text: panel.info.title || ""
                        color: AppTheme.textPrimary
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "panelSubtitle"
                        width: parent.width
                        text: panel.info.subtitle || ""
                        color: AppTheme.textSecondary
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                }

                Rectangle {
                    id: changePill
                    objectName: "changePill"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: panel.info.changeable === true
                    width: pillRow.implicitWidth + 20
                    height: 30
                    radius: 15
                    color: AppTheme.tint(AppTheme.brand)

                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 2

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("change_server")
                            color: AppTheme.accent
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            Accessible.ignored: true
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron_right"
                            size: 16
                            color: AppTheme.accent
                        }
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.hairline
        }

        Row {
            width: parent.width
            height: 72
            leftPadding: 16
            rightPadding: 16
            spacing: 12

            HomeStatCell {
                objectName: "downloadCell"
                anchors.verticalCenter: parent.verticalCenter
                width: (parent.width - 32 - parent.spacing) / 2
                icon: "arrow_downward"
                tone: AppTheme.success
                label: qsTr("download")
                rate: panel.downloadRate
                total: panel.downloadTotal
            }
            HomeStatCell {
                objectName: "uploadCell"
                anchors.verticalCenter: parent.verticalCenter
                width: (parent.width - 32 - parent.spacing) / 2
                icon: "arrow_upward"
                tone: panel.blue
                label: qsTr("upload")
                rate: panel.uploadRate
                total: panel.uploadTotal
            }
        }
    }
}
