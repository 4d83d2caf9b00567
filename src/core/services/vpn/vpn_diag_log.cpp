/*
 * Appends timestamped lines to the file named by the VpnLog setting, creating its directory first
 * and opening the file again for each line.
 */
#include "vpn_diag_log.h"

#include "helpers/config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

QString VpnDiagLog::path() {
    return Config::value(Setting::VpnLog);
}

void VpnDiagLog::append(const QString& tag, const QString& message) {
    const QString file = path();
    // mkpath also succeeds when the directory is already there.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile log(file);
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                         QStringLiteral(" [") + tag + QStringLiteral("] ") + message + QLatin1Char('\n');
    log.write(line.toUtf8());
    log.flush();
}
