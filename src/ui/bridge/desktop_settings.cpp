/*
 * Implements the desktop settings singleton with no state of its own. Each getter asks Autostart,
 * ConnectionNotices or KillSwitch afresh, and each setter writes through them. The kill switch
 * change, the leftover check and removal, and the diagnostics report run as coroutines. Those that
 * emit hold a QPointer to this object and signal only if it survived the await.
 */
#include "desktop_settings.h"

#include "autostart.h"
#include "controllers/connection_notices.h"
#include "helpers/diagnostics_report.h"
#include "helpers/my_dialogs.h"
#include "helpers/translations.h"
#include "services/vpn/kill_switch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

bool DesktopSettings::startAtLogin() const {
    return Autostart::isEnabled();
}

void DesktopSettings::setStartAtLogin(bool enabled) {
    // Writes only on a real change. The signal is sent even after a failure, so the switch
    // re-reads the actual entry.
    if (enabled != startAtLogin() && !Autostart::setEnabled(enabled, QCoreApplication::applicationFilePath()))
        qWarning().noquote() << "Cannot change the autostart entry" << Autostart::entryPath();
    emit startAtLoginChanged();
}

bool DesktopSettings::notificationsEnabled() const {
    return ConnectionNotices::enabled();
}

void DesktopSettings::setNotificationsEnabled(bool enabled) {
    if (enabled == notificationsEnabled())
        return;
    ConnectionNotices::setEnabled(enabled);
    emit notificationsEnabledChanged();
}

bool DesktopSettings::killSwitch() const {
    return KillSwitch::enabled();
}

void DesktopSettings::setKillSwitch(bool enabled) {
    // The task is not awaited; killSwitchChanged arrives later from _setKillSwitch.
    if (enabled != killSwitch())
        _setKillSwitch(enabled);
}

QCoro::Task<> DesktopSettings::_setKillSwitch(bool enabled) {
    QPointer<DesktopSettings> self(this);
    const bool done = co_await KillSwitch::setEnabled(enabled);
    if (!done)
        qWarning().noquote() << (enabled ? "Cannot store the kill switch setting"
                                         : "Cannot remove the kill switch's firewall table");
    // Emitted on failure too, so the switch shows the stored value rather than the tapped one.
    if (self)
        emit self->killSwitchChanged();
}

QCoro::Task<> DesktopSettings::_checkKillSwitchLeftover() {
    QPointer<DesktopSettings> self(this);
    const std::optional<bool> present = co_await KillSwitch::tablePresent();
    // An unknown answer (no value) is treated as no leftover.
    if (self && present.value_or(false))
        emit self->killSwitchLeftoverFound();
}

QCoro::Task<> DesktopSettings::_removeKillSwitchLeftover() {
    // Touches no members, so it needs no guard for this object.
    if (co_await KillSwitch::removeTable())
        MyDialogs::success(AppTranslations::text(QStringLiteral("kill_switch_removed")));
    else
        MyDialogs::error(AppTranslations::text(QStringLiteral("kill_switch_not_removed")));
}

QString DesktopSettings::defaultDiagnosticsPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to home when there is no documents folder or it does not exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The timestamp in local time keeps reports from separate runs apart.
    return QDir(folder).filePath(
        QStringLiteral("corvavpn-diagnostics-%1.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

QCoro::Task<> DesktopSettings::_writeDiagnostics(QString path) {
    QPointer<DesktopSettings> self(this);
    const bool written = co_await DiagnosticsReport::write(path);
    // An empty path tells QML the report was not written.
    if (self)
        emit self->diagnosticsWritten(written ? path : QString());
}
