pragma Singleton
import QtQuick
import QtQuick.Templates as T
import Corva

// The one navigation stack. Screens are named by their file in screens/ ("MainScreen"); each
// push gets a fresh route ("MainScreen#3") that the screen receives as its `route` property and
// uses to register its controllers. Taking a screen off the stack removes them with the route.
QtObject {
    id: navigator

    property T.StackView stack: null
    // What a back action on the last screen closes (the application window).
    property var window: null
    property int _pushes: 0

    function attach(stackView, appWindow) {
        stack = stackView
        window = appWindow
    }

    // The name of the screen on top ("" for an empty stack).
    function currentScreen() {
        const item = stack ? stack.currentItem : null
        return item && item.route ? item.route.split("#")[0] : ""
    }

    function push(name, properties) {
        _pushes += 1
        const props = Object.assign({}, properties || {}, { route: name + "#" + _pushes })
        return stack.push(Qt.resolvedUrl("screens/" + name + ".qml"), props)
    }

    // Swaps the top screen for `name`; nothing happens when `name` is on top already.
    function replace(name, properties) {
        if (currentScreen() === name)
            return stack.currentItem
        _dropTop()
        return push(name, properties)
    }

    // Clears the stack and starts again with `name`.
    function replaceAll(name, properties) {
        while (stack.depth > 0)
            _dropTop()
        return push(name, properties)
    }

    // The system's back action: the screen on top may refuse it (handleBack() answering true);
    // otherwise it is left, and leaving the last screen closes the window.
    function requestBack() {
        const item = stack ? stack.currentItem : null
        if (item && typeof item.handleBack === "function" && item.handleBack())
            return
        back()
    }

    function back() {
        if (stack.depth > 1) {
            _dropTop()
        } else if (window) {
            window.close()
        }
    }

    // The route's controllers go before another screen can register its own of the same type.
    function _dropTop() {
        const item = stack.currentItem
        const route = item && item.route ? item.route : ""
        if (stack.depth > 1)
            stack.pop(T.StackView.Immediate)
        else
            stack.clear(T.StackView.Immediate)
        if (route)
            Registry.removeRoute(route)
    }
}
