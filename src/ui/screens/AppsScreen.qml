import QtQuick
import QtQuick.Layouts
import Corva

// The recommended apps tab: the cached list at once, then the service's list (the built-in list
// when neither is there), pulled down to refresh. A hint on top (or the empty state), then one
// card per app: its logo or brand tile, name, description, "get", and up to three screenshots
// that open the gallery.
Rectangle {
    id: screen

    property string route: ""
    readonly property alias appsList: appsList
    readonly property alias listView: list

    objectName: "AppsScreen"
    color: AppTheme.background
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("recommended_apps")

    AppsList {
        id: appsList
        Component.onCompleted: load()
    }

    Item {
        id: topBar
        width: parent.width
        height: 56

        Text {
            anchors.centerIn: parent
            text: qsTr("recommended_apps")
            color: AppTheme.textPrimary
            font.pixelSize: 18
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    BusyRing {
        objectName: "appsLoading"
        anchors.centerIn: parent
        visible: !appsList.known
    }

    ListView {
        id: list
        objectName: "appsListView"
        readonly property real pulled: Math.max(0, originY - contentY)
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: appsList.known
        topMargin: 4
        bottomMargin: 24
        spacing: 12
        boundsBehavior: Flickable.DragOverBounds
        // Always scrollable, so a short list can be pulled too.
        flickableDirection: Flickable.VerticalFlick
        model: appsList.known ? appsList.apps.length + 1 : 0
        cacheBuffer: 400
        onDragEnded: if (pulled > 72) appsList.load()

        delegate: Loader {
            required property int index
            width: list.width // qmllint disable unqualified
            sourceComponent: index === 0 ? (appsList.apps.length === 0 ? emptyItem : hintItem) : tileItem // qmllint disable unqualified
            onLoaded: {
                if (index > 0) {
                    item.index = index
                    item.app = appsList.apps[index - 1]
                }
            }
        }
    }

    // Always draggable, even when the content is shorter than the view.
    Binding {
        target: list
        property: "interactive"
        value: true
    }

    BusyRing {
        objectName: "appsRefreshing"
        anchors.horizontalCenter: parent.horizontalCenter
        y: topBar.height + 8
        visible: appsList.known && (appsList.loading || list.pulled > 8)
        opacity: appsList.loading ? 1 : Math.min(1, list.pulled / 72)
    }

    Component {
        id: hintItem
        Item {
            implicitHeight: hint.height
            Rectangle {
                id: hint
                objectName: "appsHint"
                x: 16
                width: parent.width - 32
                height: hintRow.implicitHeight + 24
                radius: 12
                color: AppTheme.tint(AppTheme.brand)

                RowLayout {
                    id: hintRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    Icon {
                        name: "info"
                        size: 20
                        color: AppTheme.brand
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("recommended_apps_hint")
                        color: AppTheme.textPrimary
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Component {
        id: emptyItem
        Item {
            objectName: "appsEmpty"
            implicitHeight: Math.max(260, list.height * 0.7) // qmllint disable unqualified
            Column {
                anchors.centerIn: parent
                spacing: 14
                IconChip {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: "apps"
                    color: AppTheme.textSecondary
                    size: 64
                    circle: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("no_recommended_apps")
                    color: AppTheme.textSecondary
                    font.pixelSize: 15
                }
            }
        }
    }

    Component {
        id: tileItem
        AppTile {}
    }

    component AppIcon: Item {
        id: appIcon
        property var app: ({})
        readonly property bool builtIn: app.builtIn === true
        readonly property var colors: app.colors || []
        implicitWidth: builtIn ? 48 : 52
        implicitHeight: implicitWidth

        ShadowBox {
            visible: appIcon.builtIn
            x: -margin
            y: -margin
            width: appIcon.width + 2 * margin
            height: appIcon.height + 2 * margin
            radius: 14
            shadows: appIcon.builtIn && appIcon.colors.length > 0
                     ? AppTheme.glow(appIcon.colors[appIcon.colors.length - 1], 12, 0.35, 3) : []
        }
        RoundedGradient {
            visible: appIcon.builtIn
            anchors.fill: parent
            radius: 14
            colors: appIcon.colors
        }
        Image {
            objectName: "brandGlyph"
            visible: appIcon.builtIn && appIcon.app.brandGlyph !== ""
            anchors.centerIn: parent
            width: 24
            height: 24
            sourceSize: Qt.size(48, 48)
            source: appIcon.builtIn ? appIcon.app.brandGlyph : ""
        }
        Icon {
            visible: appIcon.builtIn && appIcon.app.brandGlyph === ""
            anchors.centerIn: parent
            name: appIcon.app.icon || ""
            size: 26
            color: "white"
        }

        Rectangle {
            visible: !appIcon.builtIn
            anchors.fill: parent
            radius: 14
            color: AppTheme.tint(AppTheme.textSecondary)
            clip: true

            CachedImage {
                id: logo
                objectName: "appLogo"
                anchors.fill: parent
                url: appIcon.builtIn ? "" : (appIcon.app.logo || "")
            }
            Icon {
                objectName: "logoPlaceholder"
                anchors.centerIn: parent
                visible: logo.url === "" || logo.failed
                name: "apps"
                size: 26
                color: AppTheme.textSecondary
            }
            CornerMask {
                radius: 14
                ground: AppTheme.secondary
            }
        }
    }

    component Screenshots: Item {
        id: shots
        property var urls: []
        readonly property real spacing: 8
        readonly property real slotWidth: (width - 2 * spacing) / 3
        implicitHeight: slotWidth / 0.5625

        Row {
          spacing: shots.spacing
          Repeater {
            model: shots.urls.length

            Rectangle {
                id: slot
                required property int index
                readonly property string url: shots.urls[index] // qmllint disable unqualified
                readonly property string heroTag: Gallery.heroTag(url, index)
                objectName: "screenshot" + index
                width: shots.slotWidth // qmllint disable unqualified
                height: shots.height // qmllint disable unqualified
                radius: 10
                color: AppTheme.tint(AppTheme.textSecondary)
                clip: true

                CachedImage {
                    id: shot
                    anchors.fill: parent
                    url: slot.url
                    sourceSize: Qt.size(slot.width * 2, slot.height * 2)
                }
                Icon {
                    anchors.centerIn: parent
                    visible: shot.failed
                    name: "broken_image"
                    color: AppTheme.textSecondary
                }
                CornerMask {
                    radius: slot.radius
                    ground: AppTheme.secondary
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        const at = slot.mapToItem(null, 0, 0, slot.width, slot.height)
                        Gallery.open(shots.urls, slot.index, at)
                    }
                }
            }
          }
        }
    }

    component AppTile: Item {
        id: tile
        property int index: 0
        property var app: ({})
        readonly property string descriptionText: app.description ? app.description
                                                  : (app.descKey ? qsTr(app.descKey) : "")
        readonly property var screenshots: app.screenshots || []
        implicitHeight: card.implicitHeight
        objectName: "appTile" + (index - 1)

        // The whole card opens the app; the screenshots above it open the gallery instead.
        MouseArea {
            anchors.fill: card
            cursorShape: Qt.PointingHandCursor
            onClicked: appsList.open(tile.index - 1) // qmllint disable unqualified
        }

        FlatCard {
            id: card
            x: 16
            width: parent.width - 32
            accessibleName: tile.app.name || ""

            ColumnLayout {
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    AppIcon {
                        app: tile.app
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: tile.app.name || ""
                            color: AppTheme.textPrimary
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "appDescription"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: tile.descriptionText
                            color: AppTheme.textSecondary
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    Rectangle {
                        objectName: "getButton"
                        implicitWidth: getLabel.implicitWidth + 28
                        implicitHeight: 30
                        radius: 15
                        color: AppTheme.tint(AppTheme.brand)
                        Text {
                            id: getLabel
                            anchors.centerIn: parent
                            text: qsTr("get_app")
                            color: AppTheme.brand
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                    }
                }

                Screenshots {
                    objectName: "screenshots"
                    Layout.fillWidth: true
                    visible: tile.screenshots.length > 0
                    urls: tile.screenshots
                }
            }
        }
    }
}
