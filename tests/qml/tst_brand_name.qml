import QtQuick
import QtTest
import Corva
import CorvaTest

Item {
    width: 420
    height: 200

    BrandName {
        id: mark
        anchors.centerIn: parent
    }

    TestCase {
        name: "BrandName"
        when: windowShown

        function cleanup() {
            Language.changeLocale("en")
        }

        function test_split_data() {
            return [
                { tag: "English", name: "CORVA VPN", stem: "CORVA", suffix: "VPN", gap: 10 },
                { tag: "Chinese", name: "科瓦VPN", stem: "科瓦", suffix: "VPN", gap: 4 },
                { tag: "blanks trimmed", name: "  Acme   VPN", stem: "Acme", suffix: "VPN", gap: 10 },
                { tag: "just VPN", name: "VPN", stem: "VPN", suffix: "", gap: 0 },
                { tag: "no VPN at the end", name: "CORVA", stem: "CORVA", suffix: "", gap: 0 },
                { tag: "VPN inside", name: "VPN Corva", stem: "VPN Corva", suffix: "", gap: 0 },
            ]
        }

        function test_split(data) {
            const parts = mark.splitName(data.name)
            compare(parts.stem, data.stem)
            compare(parts.suffix, data.suffix)
            compare(parts.gap, data.gap)
        }

        function test_word_mark_in_each_language_data() {
            return [
                { tag: "en", stem: "CORVA", gap: 10 },
                { tag: "zh", stem: "科瓦", gap: 4 },
            ]
        }

        function test_word_mark_in_each_language(data) {
            Language.changeLocale(data.tag)
            const stem = findChild(mark, "brandStem")
            const suffix = findChild(mark, "brandSuffix")
            compare(stem.text, data.stem)
            compare(suffix.text, "VPN")
            verify(suffix.visible)
            compare(suffix.x - (stem.x + stem.width), data.gap)
            compare(suffix.y + suffix.baselineOffset, stem.y + stem.baselineOffset, "one baseline")
            compare(suffix.font.pixelSize, stem.font.pixelSize)
        }

        function test_whole_name_without_suffix() {
            mark.name = "VPN"
            const suffix = findChild(mark, "brandSuffix")
            verify(!suffix.visible)
            compare(findChild(mark, "brandStem").text, "VPN")
            compare(mark.implicitWidth, findChild(mark, "brandStem").implicitWidth)
            mark.name = Qt.binding(() => Language.appName)
        }
    }
}
