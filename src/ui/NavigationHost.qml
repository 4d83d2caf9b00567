import QtQuick
import QtQuick.Templates as T
import Corva

// The navigation stack with the system's back actions: Escape, the Back key and the mouse's
// back button all go to Navigator.requestBack(). Built on the Controls templates alone, so that
// the first frame does not wait for a whole style to load; screens slide in from the right.
Item {
    id: host

    readonly property alias stack: stack

    T.StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: Navigator.requestBack()
        Keys.onBackPressed: Navigator.requestBack()

        pushEnter: Transition {
            XAnimator { from: stack.width; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: -stack.width / 3; duration: 300; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: -stack.width / 3; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: stack.width; duration: 300; easing.type: Easing.OutCubic }
        }
        replaceEnter: Transition {
            OpacityAnimator { from: 0; to: 1; duration: 200 }
        }
        replaceExit: Transition {
            OpacityAnimator { from: 1; to: 0; duration: 200 }
        }
    }

    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Navigator.requestBack()
    }
}
