import QtQuick
import QtQuick.Layouts
import Corva

// A segmented switch: one equal-width segment per label on a muted rounded track. It never
// changes `index` itself: every tap of a segment, the selected one too, sends `changed(index)`
// and the parent decides. A non-empty entry of `hints` adds a help icon with that explanation.
Rectangle {
    id: segmented

    property var labels: []
    property int index: 0
    property var hints: []
    property real segmentHeight: 40

    signal changed(int index)

    function hintAt(i) {
        return hints && i < hints.length && hints[i] ? String(hints[i]) : ""
    }

    implicitHeight: segmentHeight + 8
    implicitWidth: 280
    radius: 14
    color: AppTheme.darkMode ? Qt.darker(AppTheme.background, 1.25) : AppTheme.tertiary
    Behavior on color { ColorAnimation { duration: 200 } }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4

        Repeater {
            model: segmented.labels

            Item {
                id: segment
                objectName: "segment" + index // qmllint disable unqualified
                readonly property bool selected: index === segmented.index // qmllint disable unqualified
                readonly property string hint: segmented.hintAt(index) // qmllint disable unqualified

                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData // qmllint disable unqualified
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: segmented.changed(index) // qmllint disable unqualified
                Keys.onReturnPressed: segmented.changed(index) // qmllint disable unqualified
                Keys.onEnterPressed: segmented.changed(index) // qmllint disable unqualified
                Keys.onSpacePressed: segmented.changed(index) // qmllint disable unqualified

                ShadowBox {
                    x: -margin
                    y: -margin
                    width: segment.width + 2 * margin
                    height: segment.height + 2 * margin
                    radius: 10
                    shadows: AppTheme.darkMode ? [] : AppTheme.glow("#1B2740", 6, 0.10, 2)
                    opacity: segment.selected ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 180 } }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: segment.selected ? AppTheme.secondary : "transparent"
                    border.width: segment.activeFocus ? 2 : 0
                    border.color: AppTheme.accent
                    Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
                }

                // The whole segment, not only its text, takes the tap.
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: segmented.changed(index) // qmllint disable unqualified
                }

                Row {
                    id: content
                    anchors.centerIn: parent
                    spacing: 4
                    readonly property real room: segment.width - 16

                    Text {
                        id: label
                        objectName: "segmentLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, content.room - (help.visible ? help.width + content.spacing : 0))
                        text: modelData // qmllint disable unqualified
                        color: segment.selected ? AppTheme.accent : AppTheme.textSecondary
                        font.pixelSize: 14
                        font.weight: segment.selected ? Font.Bold : Font.Medium
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }

                    HelpTip {
                        id: help
                        objectName: "segmentHelp"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: segment.hint.length > 0
                        text: segment.hint
                        color: label.color
                    }
                }
            }
        }
    }
}
