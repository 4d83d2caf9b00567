import QtQuick
import Corva

// Shows the dialogs of the start-up work when asked (update offer, then each due notice) and
// reports their closing. Each dialog's file is loaded when first needed.
Item {
    id: host

    // The dialog on screen, if any (tests).
    property QtObject dialog: null

    function show(file, properties, done) {
        if (!host.Window.window)
            return
        const component = Qt.createComponent(file)
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            done(undefined)
            return
        }
        const shown = component.createObject(host, properties)
        host.dialog = shown
        shown.finished.connect(function(result) {
            if (host.dialog === shown)
                host.dialog = null
            shown.destroy()
            done(result)
        })
        shown.open()
    }

    Connections {
        target: StartupDialogs
        function onNoticeRequested(notice) {
            host.show("widgets/PopupDialog.qml", { notice: notice }, () => StartupDialogs.noticeClosed())
        }
        function onUpdateRequested(offer) {
            host.show("widgets/UpdateDialog.qml", { offer: offer }, (result) => StartupDialogs.updateClosed(result))
        }
    }
}
