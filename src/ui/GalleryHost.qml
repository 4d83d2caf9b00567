import QtQuick
import Corva

// Builds the full-screen picture gallery when Gallery.open asks for it the first time.
Item {
    id: host

    property QtObject gallery: null

    Connections {
        target: Gallery
        function onOpenRequested(urls, index, from) {
            const component = Qt.createComponent("widgets/ImageGallery.qml")
            if (component.status !== Component.Ready) {
                console.warn(component.errorString())
                return
            }
            const shown = component.createObject(host, { urls: urls, startIndex: index, fromRect: from })
            host.gallery = shown
            shown.closed.connect(function() {
                if (host.gallery === shown)
                    host.gallery = null
                shown.destroy()
            })
            shown.open()
        }
    }
}
