import QtQuick
import Corva

// The eye button at the end of a password field: a crossed-out eye while the text is hidden.
Item {
    id: toggle

    property bool hidden: true

    signal pressed()

    width: 40
    height: 40
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: hidden ? "Show password" : "Hide password"
    Accessible.onPressAction: toggle.pressed()
    Keys.onSpacePressed: toggle.pressed()

    Icon {
        anchors.centerIn: parent
        name: toggle.hidden ? "visibility_off" : "visibility"
        size: 20
        color: AppTheme.textSecondary
    }

    TapHandler {
        onTapped: toggle.pressed()
    }
}
