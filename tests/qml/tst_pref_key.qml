import QtQuick
import QtTest
import Corva
import CorvaTest

Item {
    PrefKey { id: user; key: "userData" }
    PrefKey { id: other; key: "token" }

    TestCase {
        name: "PrefKey"

        function init() {
            TestSupport.reset()
        }

        function test_follows_its_key() {
            compare(user.value, undefined)
            const before = user.revision
            TestSupport.storeText("userData", "{\"name\":\"Ann\"}")
            compare(JSON.parse(user.value).name, "Ann")
            compare(user.revision, before + 1)
            TestSupport.storeText("userData", "{\"name\":\"Ann\"}")
            compare(user.revision, before + 2, "every write counts, even of the same value")
            TestSupport.removeKey("userData")
            compare(user.value, undefined)
        }

        function test_ignores_other_keys() {
            const before = other.revision
            TestSupport.storeText("userData", "{}")
            compare(other.revision, before)
            compare(other.value, undefined)
        }

        function test_bindings_follow() {
            const label = textComponent.createObject(null)
            compare(label.text, "nobody")
            TestSupport.storeText("userData", "{\"name\":\"Bo\"}")
            compare(label.text, "Bo")
            label.destroy()
        }
    }

    Component {
        id: textComponent
        Text {
            PrefKey { id: watched; key: "userData" }
            text: JSON.parse(watched.value || "{}").name || "nobody"
        }
    }
}
