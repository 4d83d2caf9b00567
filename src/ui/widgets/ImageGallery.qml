import QtQuick
import QtQuick.Controls
import Corva

// A black full-screen pager over a list of pictures, starting at `startIndex`: each page fits its
// picture, zooms with pinch or wheel and pans while zoomed; a busy ring until the picture is
// there, a broken-picture glyph when it fails. Page marks at the bottom for more than one
// picture; the close button (or Escape) closes it. The first picture grows out of `fromRect`.
Popup {
    id: gallery

    property var urls: []
    property int startIndex: 0
    property rect fromRect: Qt.rect(0, 0, 0, 0)
    readonly property int index: pager.currentIndex
    property real heroProgress: fromRect.width > 0 ? 0 : 1

    objectName: "imageGallery"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 420
    height: parent ? parent.height : 780
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        NumberAnimation { target: gallery; property: "heroProgress"; to: 1; duration: 260; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }

    background: Rectangle { color: "black" }

    contentItem: Item {
        ListView {
            id: pager
            objectName: "galleryPager"
            anchors.fill: parent
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 250
            boundsBehavior: Flickable.StopAtBounds
            model: gallery.urls
            currentIndex: gallery.startIndex
            Component.onCompleted: positionViewAtIndex(gallery.startIndex, ListView.Beginning)

            delegate: Item {
                id: page
                required property string modelData
                required property int index
                readonly property bool hero: index === gallery.startIndex && gallery.heroProgress < 1 // qmllint disable unqualified
                readonly property string heroTag: Gallery.heroTag(modelData, index)
                width: pager.width // qmllint disable unqualified
                height: pager.height // qmllint disable unqualified
                clip: true

                CachedImage {
                    id: picture
                    objectName: "galleryPicture"
                    width: page.width
                    height: page.height
                    url: page.modelData
                    fillMode: Image.PreserveAspectFit
                    onScaleChanged: {
                        if (scale < 1)
                            scale = 1
                        else if (scale > 5)
                            scale = 5
                        if (scale === 1) {
                            x = 0
                            y = 0
                        }
                    }

                    // The thumbnail's place and size at the start of the growth.
                    transform: [
                        Scale {
                            readonly property real from: page.hero ? gallery.fromRect.width / Math.max(1, page.width) : 1 // qmllint disable unqualified
                            origin.x: page.width / 2
                            origin.y: page.height / 2
                            xScale: from + (1 - from) * gallery.heroProgress // qmllint disable unqualified
                            yScale: xScale
                        },
                        Translate {
                            x: page.hero ? (gallery.fromRect.x + gallery.fromRect.width / 2 - page.width / 2) * (1 - gallery.heroProgress) : 0 // qmllint disable unqualified
                            y: page.hero ? (gallery.fromRect.y + gallery.fromRect.height / 2 - page.height / 2) * (1 - gallery.heroProgress) : 0 // qmllint disable unqualified
                        }
                    ]
                }

                PinchHandler {
                    target: picture
                    minimumScale: 1
                    maximumScale: 5
                    minimumRotation: 0
                    maximumRotation: 0
                }
                WheelHandler {
                    target: picture
                    property: "scale"
                    targetScaleMultiplier: 1.2
                    targetTransformAroundCursor: true
                }
                DragHandler {
                    target: picture
                    enabled: picture.scale > 1
                }

                BusyRing {
                    anchors.centerIn: parent
                    visible: picture.loading
                    color: "white"
                }
                Icon {
                    objectName: "brokenPicture"
                    anchors.centerIn: parent
                    visible: picture.failed
                    name: "broken_image"
                    size: 48
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
        }

        Row {
            objectName: "pageMarks"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 28
            spacing: 6
            visible: gallery.urls.length > 1

            Repeater {
                model: gallery.urls.length
                Rectangle {
                    required property int index
                    readonly property bool current: index === pager.currentIndex // qmllint disable unqualified
                    width: current ? 18 : 6
                    height: 6
                    radius: 3
                    color: current ? "white" : Qt.rgba(1, 1, 1, 0.4)
                    Behavior on width { NumberAnimation { duration: 200 } }
                }
            }
        }

        Rectangle {
            objectName: "galleryClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            width: 36
            height: 36
            radius: 18
            color: Qt.rgba(1, 1, 1, 0.15)
            Accessible.role: Accessible.Button
            Accessible.name: "close"
            Accessible.onPressAction: gallery.close()

            Icon {
                anchors.centerIn: parent
                name: "close"
                size: 22
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: gallery.close()
            }
        }
    }
}
