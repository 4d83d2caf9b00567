import QtQuick
import QtTest
import Corva
import CorvaTest

Item {
    id: root
    width: 420
    height: 600

    FlatSegmented {
        id: segmented
        x: 20
        y: 20
        width: 380
        labels: ["Standard", "China", "Auto"]
        index: 1
        hints: ["Use Standard Mode first.", ""]
    }

    // Near the right and bottom edges, so that the bubble has to keep clear of them.
    FlatSegmented {
        id: cornered
        x: root.width - width - 2
        y: root.height - height - 2
        width: 200
        labels: ["One", "Two"]
        hints: ["", "A long explanation that needs several lines of text in its bubble to be read."]
    }

    FlatCard {
        id: plainCard
        x: 20
        y: 120
        width: 180
        Text { text: "plain" }
    }

    FlatCard {
        id: tappableCard
        x: 220
        y: 120
        width: 180
        tappable: true
        accessibleName: "Open"
        Text { text: "tap me" }
    }

    IconChip { id: squareChip; x: 20; y: 220; icon: "bolt"; size: 36 }
    IconChip { id: discChip; x: 80; y: 220; icon: "bolt"; size: 36; circle: true }

    RoundFlag { id: germany; x: 140; y: 220; width: 40; height: 40; code: "DE" }
    RoundFlag { id: unknown; x: 190; y: 220; width: 40; height: 40; code: "zz" }
    RoundFlag { id: neutral; x: 240; y: 220; width: 40; height: 40; code: "xx" }

    SignalSpy { id: changedSpy; target: segmented; signalName: "changed" }
    SignalSpy { id: plainTaps; target: plainCard; signalName: "tapped" }
    SignalSpy { id: cardTaps; target: tappableCard; signalName: "tapped" }

    TestCase {
        name: "Widgets"
        when: windowShown

        function init() {
            TestSupport.reset()
            changedSpy.clear()
            plainTaps.clear()
            cardTaps.clear()
        }

        // Scaled pictures are filtered: allow a step or two per channel.
        function verifyColour(actual, expected, what) {
            const e = Qt.color(expected)
            const close = ["r", "g", "b", "a"].every(c => Math.abs(actual[c] - e[c]) < 0.02)
            verify(close, what + ": " + actual + " instead of " + expected)
        }

        function segment(control, i) {
            return findChild(control, "segment" + i)
        }

        function test_segmented_calls_back_and_keeps_its_index_data() {
            return [
                { tag: "the selected segment", tap: 1 },
                { tag: "another segment", tap: 2 },
                { tag: "near its edge", tap: 0, x: 4 },
            ]
        }

        function test_segmented_calls_back_and_keeps_its_index(data) {
            const s = segment(segmented, data.tap)
            mouseClick(s, data.x !== undefined ? data.x : s.width / 2, s.height / 2)
            compare(changedSpy.count, 1)
            compare(changedSpy.signalArguments[0][0], data.tap)
            compare(segmented.index, 1, "the parent decides")
        }

        function test_segmented_labels_follow_the_selection() {
            for (let i = 0; i < 3; ++i) {
                const label = findChild(segment(segmented, i), "segmentLabel")
                compare(label.color, i === 1 ? AppTheme.accent : AppTheme.textSecondary)
                compare(label.font.bold, i === 1)
            }
        }

        function test_help_icons_only_where_a_hint_is_given() {
            const shown = [0, 1, 2].map(i => findChild(segment(segmented, i), "segmentHelp").visible)
            compare(shown, [true, false, false])
        }

        function test_help_icon_opens_its_hint_on_tap() {
            const help = findChild(segment(segmented, 0), "segmentHelp")
            verify(!help.bubble.visible)
            mouseClick(help)
            tryCompare(help.bubble, "visible", true)
            compare(help.bubble.text, "Use Standard Mode first.")
            compare(help.bubble.timeout, 5000)
            compare(changedSpy.count, 0, "the tap belongs to the icon")
            verify(help.bubble.y > 0, "below the icon when there is room")
            help.bubble.close()
        }

        function test_hint_bubble_stays_inside_the_window() {
            const help = findChild(segment(cornered, 1), "segmentHelp")
            mouseClick(help)
            tryCompare(help.bubble, "opened", true)
            const bubble = help.bubble.contentItem.parent
            const topLeft = bubble.mapToItem(null, 0, 0)
            verify(topLeft.x >= 0 && topLeft.y >= 0, "inside at the top left")
            verify(topLeft.x + bubble.width <= root.width, "inside at the right")
            verify(topLeft.y + bubble.height <= root.height, "inside at the bottom")
            verify(help.bubble.y < 0, "above the icon at the bottom edge")
            help.bubble.close()
        }

        function test_card_takes_taps_only_when_tappable() {
            mouseClick(plainCard)
            compare(plainTaps.count, 0)
            mouseClick(tappableCard)
            compare(cardTaps.count, 1)
            tappableCard.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(cardTaps.count, 2)
            verify(!plainCard.activeFocusOnTab)
            verify(tappableCard.activeFocusOnTab)
            compare(tappableCard.Accessible.name, "Open")
        }

        function test_card_shadow_follows_the_theme() {
            const surface = findChild(plainCard, "cardSurface")
            compare(surface.radius, 16)
            compare(surface.border.width, 0)
            compare(AppTheme.cardShadow.length, 2)
            AppTheme.setDarkMode(true)
            compare(AppTheme.cardShadow.length, 0)
            tryCompare(surface, "color", AppTheme.paletteFor(true).secondary, 1000)
            AppTheme.setDarkMode(false)
        }

        function test_round_flag_is_clipped_to_a_circle() {
            const flag = grabImage(germany)
            // A square flag would be black and gold in these corners.
            const background = grabImage(root).pixel(root.width - 10, 320)
            compare(flag.pixel(1, 1), background, "outside the circle")
            compare(flag.pixel(38, 38), background, "outside the circle")
            verifyColour(flag.pixel(20, 4), "#000000", "black top stripe")
            verifyColour(flag.pixel(20, 20), "#FF0000", "red middle stripe")
            verifyColour(flag.pixel(20, 36), "#FFCC00", "gold bottom stripe")
        }

        function test_round_flag_falls_back_to_the_neutral_flag() {
            const a = grabImage(unknown)
            const b = grabImage(neutral)
            for (const [x, y] of [[20, 20], [10, 20], [20, 5]])
                compare(a.pixel(x, y), b.pixel(x, y))
            compare(a.pixel(20, 20).a, 1)
        }

        function test_icon_chip_geometry() {
            compare(squareChip.radius, 10.8)
            compare(squareChip.iconItem.size, 18)
            compare(squareChip.iconItem.font.pixelSize, 18)
            compare(discChip.radius, 18)
            compare(squareChip.width, 36)
        }
    }
}
