import QtQuick
import Corva

// A picture through the image file cache: the cached file when there is one, else downloaded once.
// A failed picture is tried again the next time it is built.
Image {
    id: image

    property string url: ""
    readonly property bool failed: status === Image.Error
    readonly property bool loading: status === Image.Loading

    source: url !== "" ? "image://cached/" + encodeURIComponent(url) : ""
    asynchronous: true
    fillMode: Image.PreserveAspectCrop
    smooth: true
}
