import QtQuick
import QtTest
import Corva
import CorvaTest

TestCase {
    name: "Theme"

    function init() {
        TestSupport.reset()
    }

    function cleanup() {
        AppTheme.setDarkMode(false)
    }

    function test_fresh_store_is_light() {
        verify(!AppTheme.darkMode)
        compare(AppTheme.mode, "light")
        compare(AppTheme.background, Qt.color("#ECEFF5"))
    }

    function test_palette_follows_the_switch_data() {
        return [
            { tag: "background", light: "#ECEFF5", dark: "#101217" },
            { tag: "secondary", light: "#FFFFFF", dark: "#1A1D24" },
            { tag: "tertiary", light: "#DCE1EA", dark: "#272B34" },
            { tag: "hairline", light: "#E6E9F0", dark: "#232730" },
            { tag: "textPrimary", light: "#141925", dark: "#F3F5F8" },
            { tag: "textSecondary", light: "#5E677A", dark: "#8E96A6" },
            { tag: "accent", light: "#A2750B", dark: "#F2BF45" },
            { tag: "success", light: "#22A06B", dark: "#4CD38A" },
            { tag: "warning", light: "#E67E22", dark: "#F5A524" },
        ]
    }

    function test_palette_follows_the_switch(data) {
        compare(AppTheme[data.tag], Qt.color(data.light))
        AppTheme.setDarkMode(true)
        verify(AppTheme.darkMode)
        verify(TestSupport.storedFlag("isDarkMode"))
        compare(AppTheme[data.tag], Qt.color(data.dark))
        compare(AppTheme.paletteFor(false)[data.tag], Qt.color(data.light))
    }

    function test_themes() {
        compare(AppTheme.theme.background, Qt.color("#ECEFF5"))
        compare(AppTheme.theme.surface, Qt.color("white"))
        compare(AppTheme.dark.surface, Qt.color("#1A1D24"))
        compare(AppTheme.dark.divider, Qt.color("#272B34"))
        compare(AppTheme.light.primary, Qt.color("#D6A21E"))
        compare(AppTheme.dark.error, Qt.color("#CF6679"))
        compare(AppTheme.light.dialogRadius, 20)
        AppTheme.setDarkMode(true)
        compare(AppTheme.theme.background, Qt.color("#101217"))
        compare(AppTheme.mode, "dark")
    }

    function test_tint_data() {
        return [
            { tag: "default light", opacity: undefined, dark: false, alpha: 0.12 },
            { tag: "default dark", opacity: undefined, dark: true, alpha: 0.18 },
            { tag: "0.16 light", opacity: 0.16, dark: false, alpha: 0.16 },
            { tag: "0.16 dark", opacity: 0.16, dark: true, alpha: 0.22 },
        ]
    }

    function test_tint(data) {
        AppTheme.setDarkMode(data.dark)
        const c = data.opacity === undefined ? AppTheme.tint("#D6A21E") : AppTheme.tint("#D6A21E", data.opacity)
        fuzzyCompare(c.a, data.alpha, 0.001)
        fuzzyCompare(c.r, Qt.color("#D6A21E").r, 0.001)
    }

    function test_glow_data() {
        return [
            { tag: "light", dark: false, alpha: 0.18 },
            { tag: "dark", dark: true, alpha: 0.108 },
        ]
    }

    function test_glow(data) {
        AppTheme.setDarkMode(data.dark)
        const shadows = AppTheme.glow("#2F6BFF", 22, 0.18, 8)
        compare(shadows.length, 1)
        fuzzyCompare(shadows[0].color.a, data.alpha, 0.001)
        compare(shadows[0].offsetX, 0)
        compare(shadows[0].offsetY, 8)
        compare(shadows[0].blurRadius, 22)
    }

    function test_card_shadow() {
        const light = AppTheme.cardShadow
        compare(light.length, 2)
        fuzzyCompare(light[0].color.a, 0.06, 0.001)
        compare([light[0].offsetY, light[0].blurRadius], [1, 3])
        fuzzyCompare(light[1].color.a, 0.09, 0.001)
        compare([light[1].offsetY, light[1].blurRadius], [8, 22])
        compare(light[1].color.r, Qt.color("#1B2740").r)
        AppTheme.setDarkMode(true)
        compare(AppTheme.cardShadow.length, 0)
    }
}
