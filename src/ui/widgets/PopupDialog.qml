import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corva

// One service notice as a modal card: the video (if any), the title and the HTML body in the
// layout the notice asks for (top, side by side, wrap-around), "Got it" and a close button. A tap
// outside does not close it. `finished` follows the closing.
Popup {
    id: dialog

    // title, content, video, layout ("top", "side", "wrap"): see StartupDialogs.noticeData.
    property var notice: ({})
    readonly property string layoutName: notice.layout || "top"
    readonly property string videoUrl: notice.video || ""
    readonly property bool hasVideo: videoUrl !== ""
    readonly property bool closeOnVideo: hasVideo && layoutName === "top"
    readonly property real windowWidth: parent ? parent.width : 420
    readonly property real windowHeight: parent ? parent.height : 780
    readonly property real maxHeight: NoticeGeometry.cardMaxHeight(windowHeight)
    // Space between the card's edge and its content.
    readonly property real pad: 16
    readonly property real inner: width - 2 * pad
    readonly property Item video: bodyLoader.item ? bodyLoader.item.video : null

    signal finished()

    objectName: "popupDialog"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    width: NoticeGeometry.cardWidth(windowWidth)
    height: Math.min(frame.implicitHeight, maxHeight)
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    onClosed: finished()

    background: Rectangle {
        radius: 20
        color: AppTheme.secondary
    }

    component Texts: Column {
        id: texts
        property real titleMargin: 0
        property bool compact: false
        spacing: 8

        Text {
            objectName: "noticeTitle"
            width: parent.width
            visible: text !== ""
            text: dialog.notice.title || "" // qmllint disable unqualified
            rightPadding: texts.titleMargin
            color: AppTheme.textPrimary
            font.pixelSize: texts.compact ? 16 : 18
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "noticeBody"
            width: parent.width
            visible: (dialog.notice.content || "").trim() !== "" // qmllint disable unqualified
            // Rich text ignores linkColor: its links take their colour from a style rule.
            text: "<style>a { color: " + AppTheme.accent + "; }</style>" + (dialog.notice.content || "") // qmllint disable unqualified
            textFormat: Text.RichText
            color: AppTheme.textPrimary
            font.pixelSize: texts.compact ? 13 : 14
            wrapMode: Text.Wrap
            onLinkActivated: (link) => LinkOpener.open(link)

            HoverHandler {
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    // The video is built only for a notice that has one, and only once the dialog is on screen:
    // the media framework loads on first use and takes a moment. Black until then.
    component VideoSlot: Loader {
        id: slot
        property bool fill: false

        Rectangle {
            anchors.fill: parent
            z: -1
            color: "black"
            visible: dialog.hasVideo && slot.status !== Loader.Ready // qmllint disable unqualified
        }

        // A frame is asked for once the window is known, so the load does not wait for another
        // reason to draw.
        readonly property QtObject shownIn: Window.window
        onShownInChanged: if (shownIn && dialog.hasVideo) shownIn.update() // qmllint disable unqualified

        Connections {
            target: slot.shownIn
            enabled: dialog.hasVideo && slot.status === Loader.Null // qmllint disable unqualified
            function onFrameSwapped() {
                slot.setSource(Qt.resolvedUrl("PopupVideo.qml"), { url: dialog.videoUrl, fill: slot.fill }) // qmllint disable unqualified
            }
        }
    }

    component TopBody: ColumnLayout {
        property alias video: videoLoader.item
        spacing: 0

        VideoSlot {
            id: videoLoader
            Layout.fillWidth: true
            // 16:9 until the video knows its own aspect ratio.
            Layout.preferredHeight: item ? item.implicitHeight : (dialog.hasVideo ? width * 9 / 16 : 0) // qmllint disable unqualified
            visible: dialog.hasVideo // qmllint disable unqualified
        }
        Flickable {
            objectName: "noticeScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            contentHeight: topTexts.implicitHeight + 2 * dialog.pad // qmllint disable unqualified
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Texts {
                id: topTexts
                x: dialog.pad // qmllint disable unqualified
                y: dialog.pad // qmllint disable unqualified
                width: parent.width - 2 * dialog.pad // qmllint disable unqualified
                titleMargin: NoticeGeometry.titleMargin("top", dialog.hasVideo) // qmllint disable unqualified
            }
        }
    }

    component SideBody: Item {
        readonly property size box: NoticeGeometry.sideVideoSize(dialog.inner, dialog.windowHeight) // qmllint disable unqualified
        property alias video: sideVideo.item
        implicitHeight: box.height + 2 * dialog.pad // qmllint disable unqualified

        VideoSlot {
            id: sideVideo
            objectName: "sideVideo"
            x: dialog.pad // qmllint disable unqualified
            y: dialog.pad // qmllint disable unqualified
            width: parent.box.width
            height: parent.box.height
            fill: true
        }
        Flickable {
            x: sideVideo.x + sideVideo.width + 12
            y: dialog.pad // qmllint disable unqualified
            width: parent.width - x - dialog.pad // qmllint disable unqualified
            height: parent.box.height
            contentHeight: sideTexts.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Texts {
                id: sideTexts
                width: parent.width
                titleMargin: NoticeGeometry.titleMargin("side", true)
                compact: true
            }
        }
    }

    component WrapBody: Flickable {
        id: wrapFlick
        readonly property size box: NoticeGeometry.wrapVideoSize(dialog.inner) // qmllint disable unqualified
        property alias video: wrapVideo.item
        property alias wrapText: wrapText
        contentHeight: wrapText.implicitHeight + 2 * dialog.pad // qmllint disable unqualified
        implicitHeight: contentHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        VideoSlot {
            id: wrapVideo
            objectName: "wrapVideo"
            x: dialog.pad // qmllint disable unqualified
            y: dialog.pad // qmllint disable unqualified
            width: wrapFlick.box.width
            height: wrapFlick.box.height
            fill: true

            // The wrapped-around box has rounded corners; the card's surface is around it.
            CornerMask {
                objectName: "wrapVideoCorners"
                z: 1
                radius: 12
                ground: AppTheme.secondary
            }
        }
        PopupWrapText {
            id: wrapText
            objectName: "wrapText"
            x: dialog.pad // qmllint disable unqualified
            y: dialog.pad // qmllint disable unqualified
            width: wrapFlick.width - 2 * dialog.pad // qmllint disable unqualified
            height: implicitHeight
            boxWidth: wrapVideo.width
            boxHeight: wrapVideo.height
            title: dialog.notice.title || "" // qmllint disable unqualified
            html: dialog.notice.content || "" // qmllint disable unqualified
            textColor: AppTheme.textPrimary
            linkColor: AppTheme.accent
        }
    }

    contentItem: Item {
        id: frame
        implicitHeight: bodyLoader.implicitHeight + button.height + dialog.pad

        Loader {
            id: bodyLoader
            objectName: "noticeBodyLoader"
            width: parent.width
            height: Math.max(0, parent.height - button.height - dialog.pad)
            sourceComponent: dialog.layoutName === "side" ? sideBody
                           : dialog.layoutName === "wrap" ? wrapBody : topBody
        }

        Rectangle {
            id: button
            objectName: "gotItButton"
            x: dialog.pad
            y: parent.height - height - dialog.pad
            width: parent.width - 2 * dialog.pad
            height: 46
            radius: 12
            color: AppTheme.brand
            Accessible.role: Accessible.Button
            Accessible.name: label.text
            Accessible.onPressAction: dialog.close()

            Text {
                id: label
                anchors.centerIn: parent
                text: qsTr("popup_got_it")
                color: "white"
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.close()
            }
        }

        // The close button's disc is dark over the video and a light tint elsewhere.
        Rectangle {
            objectName: "closeButton"
            readonly property bool onVideo: dialog.closeOnVideo
            x: parent.width - width - 10
            y: 10
            width: 30
            height: 30
            radius: 15
            color: onVideo ? Qt.rgba(0, 0, 0, 0.45) : AppTheme.tint(AppTheme.textSecondary)
            Accessible.role: Accessible.Button
            Accessible.name: "close"
            Accessible.onPressAction: dialog.close()

            Icon {
                anchors.centerIn: parent
                name: "close"
                size: 18
                color: parent.onVideo ? "white" : AppTheme.textSecondary
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: dialog.close()
            }
        }
    }

    Component {
        id: topBody
        TopBody {}
    }
    Component {
        id: sideBody
        SideBody {}
    }
    Component {
        id: wrapBody
        WrapBody {}
    }
}
