import QtQuick
import QtTest
import Corva
import CorvaTest

Item {
    width: 420
    height: 300

    NoticeHost {
        id: host
        anchors.fill: parent
    }

    TestCase {
        name: "Notices"
        when: windowShown

        property var bar: null

        function cleanup() {
            bar._queue = []
            bar.close()
            tryCompare(bar, "visible", false)
        }

        function test_a_snack_bar_is_built_with_the_first_notice() {
            compare(host.bar, null)
            TestSupport.postSuccess("first")
            verify(host.bar)
            bar = host.bar
        }

        function test_core_notices_show_as_snack_bars_data() {
            return [
                { tag: "error", post: "postError", title: "Error", colour: "#D93A3A" },
                { tag: "success", post: "postSuccess", title: "Success", colour: "#22A06B" },
            ]
        }

        function test_core_notices_show_as_snack_bars(data) {
            TestSupport[data.post]("Something happened")
            bar = host.bar
            tryCompare(bar, "opened", true)
            compare(bar.title, data.title)
            compare(bar.message, "Something happened")
            compare(bar.background.color, Qt.color(data.colour))
            compare(bar.contentItem.Accessible.name, data.title + ": Something happened")
        }

        function test_notices_queue_and_time_out() {
            Notices.error("first")
            bar = host.bar
            Notices.success("second")
            tryCompare(bar, "opened", true)
            compare(bar.message, "first")
            tryCompare(bar, "message", "second", 5000)
            tryCompare(bar, "opened", true)
            tryCompare(bar, "visible", false, 5000)
        }
    }
}
