import QtQuick
import QtMultimedia
import Corva

// A notice's video on a black ground: the cached file when the cache has it, else streamed while
// the cache downloads it. It loops at volume 0.3 and starts by itself; a tap pauses or resumes,
// the speaker button mutes, the bar at the bottom shows the played and buffered parts and seeks.
// With `fill` it covers its box; otherwise its height follows the video's aspect ratio (16:9
// until known, clamped to 0.75 … 2.4).
Rectangle {
    id: video

    property string url: ""
    property bool fill: false
    property bool muted: false
    readonly property real volume: 0.3

    readonly property bool failed: videoSource.refused || player.error !== MediaPlayer.NoError
                                   || player.mediaStatus === MediaPlayer.InvalidMedia
    readonly property bool ready: !failed && player.mediaStatus !== MediaPlayer.NoMedia
                                  && player.mediaStatus !== MediaPlayer.LoadingMedia
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
    readonly property bool paused: player.playbackState === MediaPlayer.PausedState
    readonly property bool cached: videoSource.cached
    readonly property real aspect: NoticeGeometry.videoAspect(output.sourceRect.width, output.sourceRect.height)
    readonly property alias player: player

    function togglePlay() {
        if (video.playing)
            player.pause()
        else
            player.play()
    }

    function toggleMute() {
        video.muted = !video.muted
        audio.volume = video.muted ? 0 : video.volume
    }

    objectName: "popupVideo"
    color: "black"
    clip: true
    implicitHeight: fill ? 0 : width / aspect

    VideoSource {
        id: videoSource
        url: video.url
    }

    MediaPlayer {
        id: player
        source: videoSource.source
        loops: MediaPlayer.Infinite
        videoOutput: output
        audioOutput: AudioOutput {
            id: audio
            volume: video.volume
        }
        Component.onCompleted: if (!videoSource.refused) play()
    }

    VideoOutput {
        id: output
        objectName: "videoOutput"
        anchors.fill: parent
        fillMode: video.fill ? VideoOutput.PreserveAspectCrop : VideoOutput.PreserveAspectFit
        visible: video.ready
    }

    Text {
        objectName: "videoFailed"
        anchors.centerIn: parent
        width: parent.width - 24
        visible: video.failed
        text: qsTr("popup_video_failed")
        color: "white"
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    BusyRing {
        anchors.centerIn: parent
        visible: !video.failed && !video.ready
        color: "white"
    }

    MouseArea {
        objectName: "videoTapArea"
        anchors.fill: parent
        enabled: video.ready
        cursorShape: Qt.PointingHandCursor
        onClicked: video.togglePlay()
    }

    Rectangle {
        objectName: "playDisc"
        anchors.centerIn: parent
        width: 56
        height: 56
        radius: 28
        color: Qt.rgba(0, 0, 0, 0.45)
        visible: !video.failed && video.paused

        Icon {
            anchors.centerIn: parent
            name: "play_arrow"
            size: 34
            color: "white"
        }
    }

    Rectangle {
        objectName: "muteButton"
        x: 8
        y: parent.height - height - 12
        width: 30
        height: 30
        radius: 15
        color: Qt.rgba(0, 0, 0, 0.4)
        visible: video.ready

        Icon {
            anchors.centerIn: parent
            name: video.muted ? "volume_off" : "volume_down"
            size: 18
            color: "white"
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: video.toggleMute()
        }
    }

    Item {
        objectName: "progressBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 12
        visible: video.ready

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 3
            color: Qt.rgba(1, 1, 1, 0.25)

            Rectangle {
                height: parent.height
                width: parent.width * Math.max(0, Math.min(1, player.bufferProgress))
                color: Qt.rgba(1, 1, 1, 0.45)
            }
            Rectangle {
                height: parent.height
                width: player.duration > 0 ? parent.width * Math.min(1, player.position / player.duration) : 0
                color: AppTheme.brand
            }
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            function seek(x) {
                if (player.duration > 0 && player.seekable)
                    player.position = Math.max(0, Math.min(1, x / width)) * player.duration
            }
            onPressed: (mouse) => seek(mouse.x)
            onPositionChanged: (mouse) => seek(mouse.x)
        }
    }

    // The player stops and lets go of its media as soon as the dialog closes.
    Component.onDestruction: {
        player.stop()
        player.source = ""
    }
}
