import QtQuick
import QtQuick.Controls
import QtTest
import Corva
import CorvaTest

Item {
    id: root
    width: 420
    height: 780

    NavigationHost {
        id: host
        anchors.fill: parent
    }

    QtObject {
        id: fakeWindow
        property int closes: 0
        function close() { closes += 1 }
    }

    TestCase {
        id: test
        name: "Splash"
        when: windowShown

        function init() {
            TestSupport.reset()
            Navigator.attach(host.stack, fakeWindow)
        }

        function cleanup() {
            host.stack.clear(StackView.Immediate)
            TestSupport.reset()
        }

        function startSplash() {
            Navigator.replaceAll("SplashScreen")
            return host.stack.currentItem
        }

        function openedConsent(splash) {
            tryVerify(() => findChild(splash, "consentDialog") !== null, 3000, "the consent dialog is built")
            const dialog = findChild(splash, "consentDialog")
            tryVerify(() => dialog.opened, 1000, "the consent dialog opens")
            return dialog
        }

        function test_first_start_asks_for_consent_data() {
            return [
                { tag: "Agree", button: "agreeButton", stored: true, pause: 300 },
                { tag: "Disagree", button: "disagreeButton", stored: false, pause: 0 },
            ]
        }

        function test_first_start_asks_for_consent(data) {
            const started = Date.now()
            const splash = startSplash()
            const dialog = openedConsent(splash)
            verify(Date.now() - started >= 1450, "not before 1.5 s")
            compare(Navigator.currentScreen(), "SplashScreen")

            const button = findChild(dialog.contentItem, data.button)
            verify(button)
            mouseClick(button)
            const clicked = Date.now()
            tryVerify(() => Navigator.currentScreen() === "MainScreen", 2000)
            verify(Date.now() - clicked >= data.pause - 30, "main screen after the pause")
            compare(TestSupport.storedFlag("isIntro"), data.stored)
            compare(TestSupport.hasKey("isIntro"), data.stored)
        }

        function test_consent_buttons_work_from_the_keyboard() {
            const splash = startSplash()
            const dialog = openedConsent(splash)
            const agree = findChild(dialog.contentItem, "agreeButton")
            compare(agree.Accessible.name, "Agree")
            agree.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => Navigator.currentScreen() === "MainScreen", 2000)
            verify(TestSupport.storedFlag("isIntro"))
        }

        function test_with_intro_goes_on_without_a_dialog() {
            TestSupport.setIntro(true)
            const started = Date.now()
            const splash = startSplash()
            let dialogBuilt = false
            tryVerify(() => {
                if (Navigator.currentScreen() === "MainScreen")
                    return true
                dialogBuilt = dialogBuilt || findChild(splash, "consentDialog") !== null
                return false
            }, 3000)
            verify(Date.now() - started >= 1450, "not before 1.5 s")
            verify(!dialogBuilt, "no consent dialog")
        }

        function test_reveal_slices_data() {
            return [
                { tag: "logo before its slice ends", t: 0.35, start: 0, v: 0.875 },
                { tag: "logo done at 0.7", t: 0.7, start: 0, v: 1 },
                { tag: "word mark waits until 0.15", t: 0.15, start: 0.15, v: 0 },
                { tag: "word mark half way", t: 0.5, start: 0.15, v: 0.875 },
                { tag: "slogan waits until 0.3", t: 0.29, start: 0.3, v: 0 },
                { tag: "slogan done at the end", t: 1, start: 0.3, v: 1 },
            ]
        }

        function test_reveal_slices(data) {
            TestSupport.setIntro(true)
            const splash = startSplash()
            fuzzyCompare(splash._reveal(data.t, data.start), data.v, 1e-9)
        }

        function test_intro_rises_into_place() {
            TestSupport.setIntro(true)
            const splash = startSplash()
            const brand = findChild(splash, "splashBrand")
            verify(brand.opacity < 1)
            verify(brand.transform[0].y > 0)
            tryCompare(splash, "intro", 1, 1500)
            compare(brand.opacity, 1)
            compare(brand.transform[0].y, 0)
        }

        function test_follows_the_system_appearance_not_the_stored_one_data() {
            return [
                { tag: "stored dark, system light", stored: true, system: false },
                { tag: "stored light, system dark", stored: false, system: true },
            ]
        }

        function test_follows_the_system_appearance_not_the_stored_one(data) {
            AppTheme.setDarkMode(data.stored)
            TestSupport.setSystemDark(data.system)
            TestSupport.setIntro(true)
            const splash = startSplash()
            compare(splash.color, AppTheme.paletteFor(data.system).background)
            AppTheme.setDarkMode(false)
        }

        function test_leaving_the_screen_stops_it() {
            startSplash()
            Navigator.replaceAll("MainScreen")
            wait(1700)
            compare(Navigator.currentScreen(), "MainScreen")
            compare(host.stack.depth, 1)
        }
    }
}
