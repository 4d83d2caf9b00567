/*
 * Maps a TrayState to a TrayLook. It normalises the stage, then picks one of three icons and a
 * stage label. From these it derives the toggle, server, window and quit entries and a tooltip of
 * up to three lines. All texts come from keyed lookups, so the result follows the current
 * language.
 */
#include "tray_look.h"

#include "config.h"
#include "desktop_texts.h"
#include "services/vpn/vpn_backend.h"
#include "translations.h"

QString TrayLook::elapsedText(qint64 seconds) {
    // A negative count is clamped, giving "0:00:00".
    seconds = std::max<qint64>(seconds, 0);
    // For example, 3725 gives "1:02:05"; hours are neither padded nor wrapped at 24.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TrayLook TrayLook::of(const TrayState& state) {
    const QString stage = VpnStage::normalised(state.stage);
    TrayLook look;
    QString stageText;
    // "denied" shares the disconnected icon and label, but "down" below is true only for
    // "disconnected", so a denied stage offers "disconnect".
    if (stage == VpnStage::disconnected || stage == VpnStage::denied) {
        look.icon = Icon::Disconnected;
        stageText = AppTranslations::text(QStringLiteral("not_connected"));
    } else if (stage == VpnStage::connected) {
        look.icon = Icon::Connected;
        stageText = AppTranslations::text(QStringLiteral("connected"));
    } else {
        look.icon = Icon::Connecting;
        stageText = DesktopTexts::text(stage == VpnStage::disconnecting ? QStringLiteral("tray_disconnecting")
                                                                        : QStringLiteral("tray_connecting"));
    }

    const bool down = stage == VpnStage::disconnected;
    look.toggleText = AppTranslations::text(down ? QStringLiteral("connect") : QStringLiteral("disconnect"));
    // Connecting needs a server; disconnecting is always possible.
    look.toggleEnabled = !down || !state.serverName.isEmpty();
    look.serverText =
        state.serverName.isEmpty()
            ? DesktopTexts::text(QStringLiteral("tray_no_server"))
            : DesktopTexts::text(QStringLiteral("tray_server"), {{QStringLiteral("name"), state.serverName}});
    look.windowText = DesktopTexts::text(state.windowVisible ? QStringLiteral("tray_hide_window")
                                                             : QStringLiteral("tray_show_window"));
    look.quitText = DesktopTexts::text(QStringLiteral("tray_quit"));

    // Line one is the app name and stage. The server line is added only when a server is selected,
    // and the elapsed time only while connected.
    QStringList lines{Config::appName() + QStringLiteral(" — ") + stageText};
    if (!state.serverName.isEmpty())
        lines << look.serverText;
    if (look.icon == Icon::Connected)
        lines << elapsedText(state.elapsedSeconds);
    look.tooltip = lines.join(QLatin1Char('\n'));
    return look;
}
