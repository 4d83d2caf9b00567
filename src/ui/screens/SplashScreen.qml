import QtQuick
import QtQuick.Templates as T
import Corva

// The first screen: logo, word mark and slogan fade in and rise one after the other; after
// 1.5 s the privacy consent is asked on a first start, then the main screen takes its place.
// Its look follows the operating system's light or dark setting, not the stored theme.
Rectangle {
    id: splash

    property string route: ""
    // Screenshots hold the splash still: no leaving, the intro already played, or the consent open.
    property bool leaveAutomatically: true
    property bool introFinished: false
    property bool consentOpen: false

    readonly property bool isDark: SystemTheme.dark
    readonly property var colors: AppTheme.paletteFor(isDark)
    // 0 → 1 over the 900 ms intro.
    property real intro: introFinished ? 1 : 0
    readonly property bool onScreen: T.StackView.status === T.StackView.Active || T.StackView.status === T.StackView.Activating

    // The eased share of the intro that belongs to an item starting at `start` (0–0.7, 0.15–0.85,
    // 0.3–1): ease-out cubic over its slice.
    function _reveal(t, start) {
        const end = Math.min(1, start + 0.7)
        const x = Math.max(0, Math.min(1, (t - start) / (end - start)))
        return 1 - Math.pow(1 - x, 3)
    }

    function _checkAuth() {
        if (!onScreen)
            return
        if (!Prefs.isIntro()) {
            _askConsent()
            return
        }
        _leave()
    }

    function _leave() {
        if (onScreen)
            Navigator.replace("MainScreen")
    }

    color: colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: Language.appName

    NumberAnimation {
        id: introAnimation
        target: splash
        property: "intro"
        from: 0
        to: 1
        duration: 900
    }

    Timer {
        id: delay
        objectName: "splashDelay"
        interval: 1500
        running: splash.leaveAutomatically
        onTriggered: splash._checkAuth()
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -24
        spacing: 22

        Logo {
            id: logo
            objectName: "splashLogo"
            readonly property real v: splash._reveal(splash.intro, 0)
            anchors.horizontalCenter: parent.horizontalCenter
            size: 104
            isDark: splash.isDark
            // Decoded off the event loop: the logo starts invisible anyway.
            asynchronous: true
            opacity: v
            transform: Translate { y: (1 - logo.v) * 12 }
        }

        BrandName {
            id: brand
            objectName: "splashBrand"
            readonly property real v: splash._reveal(splash.intro, 0.15)
            anchors.horizontalCenter: parent.horizontalCenter
            isDark: splash.isDark
            opacity: v
            transform: Translate { y: (1 - brand.v) * 12 }
        }

        Row {
            id: slogan
            objectName: "splashSlogan"
            readonly property real v: splash._reveal(splash.intro, 0.3)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            opacity: v
            transform: Translate { y: (1 - slogan.v) * 12 }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 1
                color: splash.colors.textSecondary
                opacity: 0.6
            }
            Text {
                text: Language.isChinese ? "安全 · 极速 · 私密" : "SECURE · FAST · PRIVATE"
                color: splash.colors.textSecondary
                font.pixelSize: 13
                font.weight: Font.Medium
                font.letterSpacing: Language.isChinese ? 2 : 1.6
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 1
                color: splash.colors.textSecondary
                opacity: 0.6
            }
        }
    }

    // Built only when it is asked for, from its file, so that a start without it does not even
    // load its type.
    Loader {
        id: consent
        onLoaded: item.open()
    }

    Connections {
        target: consent.item
        function onFinished() { splash._leave() }
    }

    function _askConsent() {
        consent.setSource(Qt.resolvedUrl("../widgets/ConsentDialog.qml"),
                          { objectName: "consentDialog", isDark: Qt.binding(() => splash.isDark) })
    }

    Component.onCompleted: {
        if (!introFinished)
            introAnimation.start()
        if (consentOpen)
            _askConsent()
    }
}
