import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Corva

// The frame of the account screens: a faint gold band and disc behind the content, the round back
// button when there is a screen to go back to, then the logo, the title, the subtitle, the form
// card (the children) and the footer. A tap outside a field takes the keyboard focus away.
Rectangle {
    id: layout

    property string title: ""
    property string subtitle: ""
    // The form card's content, one below the other.
    default property alias content: cardBody.data
    // Under the card (an AuthFooterLink); optional.
    property alias footer: footerSlot.data
    readonly property bool canGoBack: T.StackView.index > 0

    color: AppTheme.background
    focus: true

    component BackButton: Rectangle {
        width: 40
        height: 40
        radius: 20
        color: AppTheme.secondary
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Back"
        Accessible.onPressAction: Navigator.requestBack()

        Icon {
            anchors.centerIn: parent
            name: "arrow_back"
            size: 20
            color: AppTheme.textPrimary
        }
        TapHandler {
            onTapped: Navigator.requestBack()
        }
    }

    TapHandler {
        onTapped: layout.forceActiveFocus()
    }

    Rectangle {
        width: parent.width
        height: 260
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(AppTheme.brand.r, AppTheme.brand.g, AppTheme.brand.b, 0.14) }
            GradientStop { position: 1; color: Qt.rgba(AppTheme.brand.r, AppTheme.brand.g, AppTheme.brand.b, 0) }
        }
    }

    Rectangle {
        x: parent.width - width * 0.6
        y: -height * 0.4
        width: 240
        height: 240
        radius: 120
        color: Qt.rgba(AppTheme.brand.r, AppTheme.brand.g, AppTheme.brand.b, 0.08)
    }

    BackButton {
        objectName: "backButton"
        x: 16
        y: 16
        z: 2
        visible: layout.canGoBack
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.implicitHeight + 96
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: 24
            y: 64
            width: scroller.width - 48
            spacing: 12

            Logo {
                Layout.alignment: Qt.AlignHCenter
                size: 72
            }
            Text {
                objectName: "title"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: layout.title
                color: AppTheme.textPrimary
                font.pixelSize: 26
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            Text {
                objectName: "subtitle"
                Layout.fillWidth: true
                text: layout.subtitle
                color: AppTheme.textSecondary
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            FlatCard {
                Layout.fillWidth: true
                Layout.topMargin: 8
                radius: 20
                padding: 20

                Column {
                    id: cardBody
                    spacing: 14
                    onWidthChanged: layout._stretch()
                    onChildrenChanged: layout._stretch()
                }
            }
            Item {
                id: footerSlot
                Layout.fillWidth: true
                implicitHeight: childrenRect.height
                visible: children.length > 0
                onChildrenChanged: layout._stretchFooter()
                onWidthChanged: layout._stretchFooter()
            }
        }
    }

    function _stretchFooter() {
        for (let i = 0; i < footerSlot.children.length; ++i)
            footerSlot.children[i].width = footerSlot.width
    }

    // The card's children take its whole width.
    function _stretch() {
        for (let i = 0; i < cardBody.children.length; ++i)
            cardBody.children[i].width = cardBody.width
    }
}
