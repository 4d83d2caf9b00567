import QtQuick
import QtQuick.Controls
import Corva

// The one-line user notices: "Error" on red, "Success" on green, one at a time at the top of the
// window for three seconds (a tap closes one early). NoticeHost feeds it.
Popup {
    id: bar

    property var _queue: []
    property string title: ""
    property string message: ""
    readonly property bool isError: title === "Error"
    readonly property bool isSuccess: title === "Success"
    // Notices with a title of their own (account failures, form hints) use the page's colours.
    readonly property color textColor: isError || isSuccess ? "white" : AppTheme.textPrimary

    parent: Overlay.overlay
    x: 12
    y: 12
    width: parent ? parent.width - 24 : 300
    padding: 14
    focus: false
    modal: false
    closePolicy: Popup.NoAutoClose

    function show(noticeTitle, noticeMessage) {
        _queue.push({ title: noticeTitle, message: noticeMessage })
        if (!opened && !visible)
            _next()
    }

    function _next() {
        if (_queue.length === 0)
            return
        const notice = _queue.shift()
        title = notice.title
        message = notice.message
        open()
        dismissTimer.restart()
    }

    Timer {
        id: dismissTimer
        interval: 3000
        onTriggered: bar.close()
    }

    onClosed: _next()

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180 }
    }

    background: Rectangle {
        radius: 12
        color: bar.isError ? "#D93A3A" : bar.isSuccess ? "#22A06B" : AppTheme.secondary
        border.width: bar.isError || bar.isSuccess ? 0 : 1
        border.color: AppTheme.tertiary
    }

    contentItem: Column {
        spacing: 4
        Accessible.role: Accessible.AlertMessage
        Accessible.name: bar.title + ": " + bar.message

        Text {
            width: parent.width
            text: bar.title
            color: bar.textColor
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: bar.message
            color: bar.textColor
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
    }

    TapHandler {
        onTapped: bar.close()
    }
}
