import QtQuick
import QtQuick.Templates as T
import Corva

// The application frame: the window titled with the product name, the theme of the stored
// appearance, the navigation stack starting with the splash, and the snack-bar notices.
T.ApplicationWindow {
    id: app

    // The first screen and its properties; screenshots start elsewhere.
    property string startScreen: "SplashScreen"
    property var startProperties: ({})

    width: 420
    height: 780
    minimumWidth: 360
    minimumHeight: 600
    visible: true
    title: Language.appName
    // Until the first screen is in place the window wears the splash's colours: the splash starts
    // fully transparent, so the window's first frame is also the splash's first frame.
    color: host.stack.depth > 0 ? AppTheme.theme.background : AppTheme.paletteFor(SystemTheme.dark).background
    font: Qt.application.font

    // The dimming behind modal dialogs and sheets.
    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
    T.Overlay.modeless: Rectangle { color: Qt.rgba(0, 0, 0, 0.2) }

    palette {
        window: AppTheme.theme.background
        windowText: AppTheme.theme.foreground
        base: AppTheme.theme.surface
        alternateBase: AppTheme.theme.background
        text: AppTheme.theme.foreground
        button: AppTheme.theme.surface
        buttonText: AppTheme.theme.foreground
        highlight: AppTheme.theme.primary
        highlightedText: AppTheme.theme.onPrimary
        toolTipBase: "#E6202633"
        toolTipText: "white"
        mid: AppTheme.theme.divider
        placeholderText: AppTheme.theme.secondaryIcon
    }

    NavigationHost {
        id: host
        anchors.fill: parent
        focus: true
    }

    NoticeHost {
        anchors.fill: parent
    }

    StartupDialogHost {
        anchors.fill: parent
    }

    GalleryHost {
        anchors.fill: parent
    }

    // Puts the first screen on the stack, once. The program calls it right after the window's
    // first frame, so that the window shows before the splash is built.
    function showStartScreen() {
        if (host.stack.depth === 0)
            Navigator.push(startScreen, startProperties)
    }

    Component.onCompleted: Navigator.attach(host.stack, app)

    // Screen changes that controllers ask for (after a sign-in, a sign-out, a password reset).
    Connections {
        target: Registry
        function onNavigationRequested(action: string, screen: string) {
            if (action === "replaceAll")
                Navigator.replaceAll(screen)
            else if (action === "back")
                Navigator.back()
        }
    }

    // In case no frame comes soon: a window that is not exposed draws none.
    Timer {
        interval: 250
        running: true
        onTriggered: app.showStartScreen()
    }
}
