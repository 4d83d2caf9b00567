import QtQuick
import Corva

// Shows the dialogs of the start-up work when asked (update offer, then each due notice) and
// reports their closing. Each dialog's file is loaded when first needed. At start it also offers
// to remove the kill switch's firewall rules that an earlier run left in place.
Item {
    id: host

    Component.onCompleted: DesktopSettings.checkKillSwitchLeftover()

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

    // Made only when there is a leftover to offer, so that the window's first frame does not wait
    // for the controls the dialog is built from.
    property QtObject _leftoverDialog: null

    Connections {
        target: DesktopSettings
        function onKillSwitchLeftoverFound() {
            if (!host._leftoverDialog) {
                const component = Qt.createComponent("widgets/ConfirmDialog.qml")
                if (component.status !== Component.Ready) {
                    console.warn(component.errorString())
                    return
                }
                host._leftoverDialog = component.createObject(host, {
                    objectName: "killSwitchLeftoverDialog",
                    title: qsTr("kill_switch"),
                    message: qsTr("kill_switch_leftover"),
                    yesText: qsTr("kill_switch_remove"),
                    noText: qsTr("kill_switch_keep"),
                    destructive: false
                })
                host._leftoverDialog.confirmed.connect(() => DesktopSettings.removeKillSwitchLeftover())
            }
            host._leftoverDialog.open()
        }
    }
}
