import QtQuick
import Corva

// The stage pill, a warning under it while a connected tunnel brings nothing back, the elapsed
// time in large digits and, while a connection is under way, the region it leads to.
Column {
    id: header

    property var stage: ({})
    property string duration: "00:00:00"
    property string regionLabel: ""
    property bool noDataComingBack: false

    spacing: 6

    Rectangle {
        objectName: "stagePill"
        anchors.horizontalCenter: parent.horizontalCenter
        width: pillRow.implicitWidth + 24
        height: 28
        radius: height / 2
        color: Qt.tint(AppTheme.secondary, AppTheme.tint(header.stage.stageColor, 0.14))
        border.width: 1
        border.color: Qt.rgba(header.stage.stageColor.r, header.stage.stageColor.g, header.stage.stageColor.b, 0.35)
        Accessible.role: Accessible.StaticText
        Accessible.name: pillText.text

        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 8

            Rectangle {
                objectName: "stageDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: header.stage.stageColor
            }
            Text {
                id: pillText
                objectName: "stageText"
                anchors.verticalCenter: parent.verticalCenter
                text: header.stage.pillText
                color: header.stage.stageColor
                font.pixelSize: 12
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                Accessible.ignored: true
            }
        }
    }

    Row {
        objectName: "noDataWarning"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        visible: header.noDataComingBack
        Accessible.role: Accessible.AlertMessage
        Accessible.name: warningText.text

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "warning_amber"
            size: 16
            color: AppTheme.warning
        }
        Text {
            id: warningText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("no_data_coming_back")
            color: AppTheme.warning
            font.pixelSize: 13
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("connecting_time")
        color: AppTheme.textSecondary
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    Text {
        objectName: "duration"
        anchors.horizontalCenter: parent.horizontalCenter
        text: header.duration
        color: AppTheme.textPrimary
        font.pixelSize: 36
        font.weight: Font.Bold
        Accessible.name: qsTr("connecting_time") + " " + text
    }

    Row {
        objectName: "regionLine"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        visible: header.stage.showsRegionLine && header.regionLabel.length > 0

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "location_on"
            size: 16
            color: AppTheme.textSecondary
        }
        Text {
            objectName: "regionLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: header.regionLabel
            color: AppTheme.textSecondary
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }
}
