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
        name: "MainScreen"
        when: windowShown

        property var screen: null

        function init() {
            TestSupport.reset()
            fakeWindow.closes = 0
            Navigator.attach(host.stack, fakeWindow)
            screen = Navigator.replaceAll("MainScreen")
            verify(screen.controller)
        }

        function cleanup() {
            host.stack.clear(StackView.Immediate)
            TestSupport.reset()
        }

        function tapTab(i) {
            const item = findChild(screen, "navItem" + i)
            verify(item, "bar item " + i)
            mouseClick(item)
        }

        function test_tabs_are_built_when_first_opened_and_kept() {
            verify(screen.tabItem(0))
            compare(screen.tabItem(2), null)
            tapTab(2)
            compare(screen.controller.currentIndex, 2)
            const apps = screen.tabItem(2)
            verify(apps)
            compare(apps.objectName, "AppsScreen")
            verify(apps.visible)
            verify(!screen.tabItem(0).visible)
            tapTab(0)
            tapTab(2)
            compare(screen.tabItem(2), apps, "the same screen again")
            compare(screen.controller.visitedTabs, [0, 2])
        }

        // Once the window is idle the me tab is built and drawn out of sight; opening it then
        // shows that screen, whole and taking input. No other tab is built before it is opened.
        function test_me_tab_is_built_ahead_out_of_sight() {
            screen = Navigator.replaceAll("MainScreen", { buildAheadDelay: 10 })
            const me = findChild(screen, "tab3")
            tryVerify(() => me.item !== null && !me.visible, 5000, "built, drawn, then hidden")
            compare(screen.tabItem(3), null, "not opened yet")
            compare(findChild(screen, "tab1").item, null)
            compare(findChild(screen, "tab2").item, null)
            const built = me.item
            tapTab(3)
            compare(screen.tabItem(3), built, "the screen built ahead")
            verify(built.visible)
            compare(me.opacity, 1)
            verify(me.enabled)
            verify(me.z >= findChild(screen, "tab0").z)
        }

        function test_bar_items_show_the_selection() {
            tapTab(3)
            for (let i = 0; i < 4; ++i) {
                const item = findChild(screen, "navItem" + i)
                const label = findChild(item, "label")
                const pill = findChild(item, "pill")
                compare(item.selected, i === 3)
                compare(label.color, i === 3 ? AppTheme.accent : AppTheme.textSecondary)
                compare(label.font.weight, i === 3 ? Font.Bold : Font.Medium)
                if (i === 3)
                    tryCompare(pill, "color", AppTheme.tint(AppTheme.brand))
                else
                    tryVerify(() => pill.color.a === 0)
            }
        }

        function test_bar_items_work_from_the_keyboard() {
            const item = findChild(screen, "navItem1")
            compare(item.Accessible.name, "Locations")
            item.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(screen.controller.currentIndex, 1)
            keyClick(Qt.Key_Tab)
            const next = findChild(screen, "navItem2")
            verify(next.activeFocus, "Tab reaches the next bar item")
            keyClick(Qt.Key_Space)
            compare(screen.controller.currentIndex, 2)
        }

        function test_back_rule_data() {
            return [
                { tag: "Escape on tab 3", tab: 3, input: "escape", leaves: false },
                { tag: "Back key on tab 2", tab: 2, input: "backKey", leaves: false },
                { tag: "mouse back button on tab 1", tab: 1, input: "mouse", leaves: false },
                { tag: "Escape on tab 0", tab: 0, input: "escape", leaves: true },
                { tag: "mouse back button on tab 0", tab: 0, input: "mouse", leaves: true },
            ]
        }

        function test_back_rule(data) {
            tapTab(data.tab)
            host.stack.forceActiveFocus()
            if (data.input === "escape")
                keyClick(Qt.Key_Escape)
            else if (data.input === "backKey")
                keyClick(Qt.Key_Back)
            else
                mouseClick(host, 200, 300, Qt.BackButton)
            compare(screen.controller.currentIndex, 0)
            compare(fakeWindow.closes, data.leaves ? 1 : 0)
            compare(Navigator.currentScreen(), "MainScreen")
        }

        function test_theme_switch_rebuilds_visited_tabs() {
            tapTab(2)
            const before = [screen.tabItem(0), screen.tabItem(2)]
            AppTheme.setDarkMode(true)
            verify(screen.tabItem(0) && screen.tabItem(0) !== before[0], "tab 0 built anew")
            verify(screen.tabItem(2) && screen.tabItem(2) !== before[1], "tab 2 built anew")
            compare(screen.tabItem(1), null, "unvisited tabs stay unbuilt")
            verify(screen.tabItem(2).visible)
            compare(findChild(screen, "bottomBar").color, AppTheme.paletteFor(true).secondary)
            AppTheme.setDarkMode(false)
        }

        function test_language_switch_updates_the_screen() {
            const label = findChild(findChild(screen, "navItem0"), "label")
            compare(label.text, "Connect")
            Language.changeLocale("zh")
            compare(label.text, "连接")
            compare(Language.appName, "科瓦VPN")
            compare(TestSupport.storedText("lan"), "zh")
            Language.changeLocale("en")
            compare(label.text, "Connect")
            compare(Language.appName, "CORVA VPN")
        }

        function test_replacing_the_route_removes_its_controller() {
            const old = screen.controller
            tapTab(3)
            screen = Navigator.replaceAll("MainScreen")
            verify(screen.controller !== old)
            compare(screen.controller.currentIndex, 0, "a new controller starts on tab 0")
        }
    }
}
