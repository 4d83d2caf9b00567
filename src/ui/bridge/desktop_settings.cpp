#include "desktop_settings.h"

#include "autostart.h"
#include "controllers/connection_notices.h"
#include "helpers/diagnostics_report.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

bool DesktopSettings::startAtLogin() const {
    return Autostart::isEnabled();
}

void DesktopSettings::setStartAtLogin(bool enabled) {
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

QString DesktopSettings::defaultDiagnosticsPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(
        QStringLiteral("corvavpn-diagnostics-%1.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

QCoro::Task<> DesktopSettings::_writeDiagnostics(QString path) {
    QPointer<DesktopSettings> self(this);
    const bool written = co_await DiagnosticsReport::write(path);
    if (self)
        emit self->diagnosticsWritten(written ? path : QString());
}
