import QtQuick
import QtQuick.Layouts
import Corva

// The me tab: who is signed in, the running totals, three quick actions, the settings and about
// groups, and the sign-out card for a signed-in user. Everything comes from the store through
// MineViewModel and follows its changes; the groups are lists of tiles, one entry per tile.
Item {
    id: screen
    objectName: "MineScreen"

    // The route whose controllers the screen uses; the main screen's when left empty.
    property string route: ""
    readonly property string title: qsTr("nav_mine")
    readonly property alias viewModel: vm
    readonly property color gold: AppTheme.brand
    readonly property color red: "#E5484D"

    // The groups' tiles: {name, icon, color, title, value, action}.
    readonly property var settingsTiles: [
        { name: "account", icon: "manage_accounts", color: "#3D7BF7", title: qsTr("my_account"), value: "",
          action: () => screen.openAccount() },
        { name: "language", icon: "translate", color: "#22A06B", title: qsTr("language"),
          value: Language.locale === "zh" ? "简体中文" : "English", action: () => languageDialog.open() },
        { name: "appearance", icon: AppTheme.darkMode ? "dark_mode" : "light_mode", color: "#8B5CF6",
          title: qsTr("theme_mode"), value: AppTheme.darkMode ? qsTr("dark_mode") : qsTr("light_mode"),
          action: () => themeDialog.open() },
        { name: "startAtLogin", icon: "login", color: "#14B8A6", title: qsTr("start_at_login"),
          value: DesktopSettings.startAtLogin ? qsTr("switch_on") : qsTr("switch_off"),
          action: () => { DesktopSettings.startAtLogin = !DesktopSettings.startAtLogin } },
        { name: "notifications", icon: "notifications", color: "#EC4899", title: qsTr("desktop_notifications"),
          value: DesktopSettings.notificationsEnabled ? qsTr("switch_on") : qsTr("switch_off"),
          action: () => { DesktopSettings.notificationsEnabled = !DesktopSettings.notificationsEnabled } },
        { name: "killSwitch", icon: "shield", color: "#EF6820", title: qsTr("kill_switch"),
          value: DesktopSettings.killSwitch ? qsTr("switch_on") : qsTr("switch_off"),
          action: () => { DesktopSettings.killSwitch = !DesktopSettings.killSwitch } },
    ]
    readonly property var aboutTiles: [
        { name: "terms", icon: "description", color: "#F59E0B", title: qsTr("terms_&_policy"), value: "",
          action: () => vm.openUrl(vm.termsUrl) },
        { name: "contact", icon: "support_agent", color: "#0EA5E9", title: qsTr("contact_support"), value: "",
          action: () => screen.openCustomerService() },
        { name: "diagnostics", icon: "bug_report", color: "#64748B", title: qsTr("diagnostics_report"), value: "",
          action: () => DesktopSettings.writeDiagnostics() },
    ]

    function enclosingRoute() {
        for (let item = parent; item; item = item.parent) {
            if (item.route !== undefined && item.route !== "")
                return item.route
        }
        return ""
    }

    function openAccount() {
        Navigator.push(vm.signedIn ? "AccountScreen" : "SignInScreen")
    }

    function openCustomerService() {
        if (vm.customerServiceUrl !== "")
            Navigator.push("CustomerServiceScreen", { url: vm.customerServiceUrl })
        else
            contactSheet.open()
    }

    function share() {
        if (!vm.shareWithSystem(vm.shareText))
            shareSheet.open()
    }

    function logout() {
        const controller = Registry.authController(route === "" ? enclosingRoute() : route)
        controller.logout()
    }

    Accessible.role: Accessible.Pane
    Accessible.name: title

    MineViewModel {
        id: vm
    }

    Connections {
        target: DesktopSettings
        function onDiagnosticsWritten(path: string) {
            if (path === "")
                Notices.error(qsTr("diagnostics_failed"))
            else
                Notices.success(qsTr("diagnostics_saved").replace("@path", path))
        }
    }

    component MenuTile: Item {
        id: tile
        required property var tileData
        implicitHeight: 56
        Accessible.role: Accessible.Button
        Accessible.name: tileData.title
        Accessible.onPressAction: tile.tileData.action()

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 10
            spacing: 12
            IconChip {
                icon: tile.tileData.icon
                color: tile.tileData.color
                size: 34
            }
            Text {
                Layout.fillWidth: true
                text: tile.tileData.title
                color: AppTheme.textPrimary
                font.pixelSize: 15
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Text {
                objectName: "value"
                visible: text !== ""
                text: tile.tileData.value
                color: AppTheme.textSecondary
                font.pixelSize: 13
            }
            Icon {
                name: "chevron_right"
                size: 20
                color: AppTheme.textSecondary
            }
        }
        TapHandler {
            onTapped: tile.tileData.action()
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    component MenuGroup: FlatCard {
        id: group
        required property var tiles
        padding: 0

        Column {
            Repeater {
                model: group.tiles
                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: parent.width
                    Rectangle {
                        visible: entry.index > 0
                        x: 60
                        width: entry.width - 60
                        height: 1
                        color: AppTheme.hairline
                    }
                    MenuTile {
                        objectName: "tile_" + entry.modelData.name
                        width: entry.width
                        tileData: entry.modelData
                    }
                }
            }
        }
    }

    component StatCell: ColumnLayout {
        id: cell
        property string icon: ""
        property string value: ""
        property string label: ""
        default property alias leading: leadingSlot.data
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 4
        Item {
            id: leadingSlot
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 26
            implicitHeight: 26
            Icon {
                visible: cell.icon !== ""
                anchors.centerIn: parent
                name: cell.icon
                size: 22
                color: AppTheme.accent
            }
        }
        Text {
            objectName: "statValue"
            Layout.fillWidth: true
            text: cell.value
            color: AppTheme.textPrimary
            font.pixelSize: 16
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: cell.label
            color: AppTheme.textSecondary
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
    }

    component QuickAction: Item {
        id: action
        property string icon: ""
        property color color: AppTheme.accent
        property string label: ""
        signal activated()
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 84
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: action.activated()
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width
            spacing: 8
            IconChip {
                Layout.alignment: Qt.AlignHCenter
                icon: action.icon
                color: action.color
                size: 44
            }
            Text {
                Layout.fillWidth: true
                text: action.label
                color: AppTheme.textPrimary
                font.pixelSize: 13
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
        }
        TapHandler {
            onTapped: action.activated()
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: page.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: page
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 14

            Text {
                Layout.fillWidth: true
                text: screen.title
                color: AppTheme.textPrimary
                font.pixelSize: 26
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }

            // The profile card.
            Item {
                id: profileCard
                objectName: "profileCard"
                Layout.fillWidth: true
                implicitHeight: 96
                Accessible.role: Accessible.Button
                Accessible.name: profileTitle.text
                Accessible.onPressAction: screen.openAccount()

                ShadowBox {
                    x: -margin
                    y: -margin
                    width: profileCard.width + 2 * margin
                    height: profileCard.height + 2 * margin
                    radius: 20
                    shadows: AppTheme.glow(screen.gold, 18, 0.35, 8)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: screen.gold
                    clip: true
                    Rectangle {
                        x: parent.width - 90
                        y: -50
                        width: 140
                        height: 140
                        radius: 70
                        color: Qt.rgba(1, 1, 1, 0.10)
                    }
                    Rectangle {
                        x: parent.width - 170
                        y: 50
                        width: 90
                        height: 90
                        radius: 45
                        color: Qt.rgba(1, 1, 1, 0.07)
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 14

                    Avatar {
                        objectName: "profileAvatar"
                        size: 58
                        placeholderColor: "white"
                        glyphColor: screen.gold
                        source: vm.signedIn ? vm.userImage : ""
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            id: profileTitle
                            objectName: "profileTitle"
                            Layout.fillWidth: true
                            text: vm.signedIn ? (vm.userName !== "" ? vm.userName : Language.appName)
                                                 : qsTr("not_logged_in")
                            color: "white"
                            font.pixelSize: 18
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "profileSubtitle"
                            Layout.fillWidth: true
                            text: vm.signedIn ? vm.userEmail : qsTr("login_hint")
                            color: Qt.rgba(1, 1, 1, 0.9)
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                    Icon {
                        objectName: "profileChevron"
                        visible: vm.signedIn
                        name: "chevron_right"
                        size: 24
                        color: "white"
                    }
                    Rectangle {
                        objectName: "signInPill"
                        visible: !vm.signedIn
                        implicitWidth: pillText.implicitWidth + 28
                        implicitHeight: 34
                        radius: 17
                        color: "white"
                        Text {
                            id: pillText
                            anchors.centerIn: parent
                            text: qsTr("sign_in")
                            color: screen.gold
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                    }
                }
                TapHandler {
                    onTapped: screen.openAccount()
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }

            // The totals.
            FlatCard {
                objectName: "statsCard"
                Layout.fillWidth: true
                padding: 14

                RowLayout {
                    spacing: 0
                    StatCell {
                        objectName: "timeCell"
                        icon: "schedule"
                        value: vm.durationText
                        label: qsTr("stat_time")
                    }
                    Rectangle { Layout.preferredWidth: 1; Layout.fillHeight: true; color: AppTheme.hairline }
                    StatCell {
                        objectName: "dataCell"
                        icon: "data_usage"
                        value: vm.bytesText
                        label: qsTr("stat_data")
                    }
                    Rectangle { Layout.preferredWidth: 1; Layout.fillHeight: true; color: AppTheme.hairline }
                    StatCell {
                        objectName: "serverCell"
                        icon: vm.serverCode === "" ? "dns" : ""
                        value: vm.serverCode === "" ? "--" : vm.serverCode
                        label: qsTr("stat_server")
                        FlagCircle {
                            visible: vm.serverCode !== ""
                            anchors.centerIn: parent
                            code: vm.serverCode
                            size: 24
                        }
                    }
                }
            }

            SectionTitle {
                Layout.topMargin: 6
                text: qsTr("quick_actions")
            }
            FlatCard {
                Layout.fillWidth: true
                padding: 10
                RowLayout {
                    spacing: 4
                    QuickAction {
                        objectName: "reportAction"
                        icon: "network_check"
                        color: "#3D7BF7"
                        label: qsTr("connection_report")
                        onActivated: Navigator.push("NetworkTestScreen")
                    }
                    QuickAction {
                        objectName: "passwordlessAction"
                        icon: "key"
                        color: "#22A06B"
                        label: qsTr("passwordless_short")
                        onActivated: vm.enablePasswordless()
                    }
                    QuickAction {
                        objectName: "shareAction"
                        icon: "share"
                        color: "#F59E0B"
                        label: qsTr("share")
                        onActivated: screen.share()
                    }
                }
            }

            SectionTitle {
                Layout.topMargin: 6
                text: qsTr("settings_section")
            }
            MenuGroup {
                objectName: "settingsGroup"
                Layout.fillWidth: true
                tiles: screen.settingsTiles
            }

            SectionTitle {
                Layout.topMargin: 6
                text: qsTr("about_section")
            }
            MenuGroup {
                objectName: "aboutGroup"
                Layout.fillWidth: true
                tiles: screen.aboutTiles
            }

            FlatCard {
                objectName: "logoutCard"
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: vm.signedIn
                tappable: true
                accessibleName: qsTr("logout")
                onTapped: logoutDialog.open()

                Item {
                    implicitHeight: 24
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        Icon {
                            name: "logout"
                            size: 20
                            color: screen.red
                        }
                        Text {
                            text: qsTr("logout")
                            color: screen.red
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    ChoiceDialog {
        id: themeDialog
        objectName: "themeDialog"
        title: qsTr("theme_mode")
        rows: [
            { icon: "light_mode", label: qsTr("light_mode"), checked: !AppTheme.darkMode },
            { icon: "dark_mode", label: qsTr("dark_mode"), checked: AppTheme.darkMode },
        ]
        onChosen: (index) => {
            close()
            const dark = index === 1
            if (dark !== AppTheme.darkMode)
                AppTheme.setDarkMode(dark)
        }
    }

    ChoiceDialog {
        id: languageDialog
        objectName: "languageDialog"
        title: qsTr("language")
        rows: [
            { icon: "", label: "English", checked: false },
            { icon: "", label: "简体中文", checked: false },
        ]
        onChosen: (index) => {
            Language.changeLocale(index === 0 ? "en" : "zh")
            close()
        }
    }

    ConfirmDialog {
        id: logoutDialog
        objectName: "logoutDialog"
        title: qsTr("confirm_logout")
        message: qsTr("logout_sure")
        onConfirmed: screen.logout()
    }

    BottomSheet {
        id: contactSheet
        objectName: "contactSheet"

        Repeater {
            model: vm.contactOptions
            Rectangle {
                id: contactRow
                required property var modelData
                required property int index
                objectName: "contact" + index
                width: contactSheet.availableWidth // qmllint disable unqualified
                height: 52
                radius: 12
                color: "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 14
                    IconChip {
                        icon: contactRow.modelData.icon
                        color: AppTheme.accent
                        size: 34
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: contactRow.modelData.label
                        color: AppTheme.textPrimary
                        font.pixelSize: 15
                    }
                }
                TapHandler {
                    onTapped: {
                        contactSheet.close() // qmllint disable unqualified
                        vm.openUrl(contactRow.modelData.url)
                    }
                }
            }
        }
    }

    // Where the system has no share sheet: the text, a copy button and a mail draft.
    BottomSheet {
        id: shareSheet
        objectName: "shareSheet"

        Text {
            width: shareSheet.availableWidth
            topPadding: 8
            text: qsTr("share")
            color: AppTheme.textPrimary
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        Rectangle {
            width: shareSheet.availableWidth
            height: shareText.implicitHeight + 24
            radius: 12
            color: AppTheme.background
            Text {
                id: shareText
                objectName: "shareText"
                x: 12
                y: 12
                width: parent.width - 24
                text: vm.shareText
                color: AppTheme.textPrimary
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
        Row {
            spacing: 10
            topPadding: 6
            AppButton {
                objectName: "copyButton"
                width: (shareSheet.availableWidth - 10) / 2
                text: qsTr("share_copy")
                buttonColor: AppTheme.brand
                onTapped: {
                    vm.copyText(vm.shareText)
                    shareSheet.close()
                    Notices.success(qsTr("share_copied"))
                }
            }
            AppButton {
                objectName: "mailButton"
                width: (shareSheet.availableWidth - 10) / 2
                text: qsTr("share_by_email")
                textColor: AppTheme.textPrimary
                onTapped: {
                    shareSheet.close()
                    vm.openUrl(vm.shareMailUrl(vm.shareText))
                }
            }
        }
    }
}
