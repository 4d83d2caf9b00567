/*
 * Assembles a plain-text support report from versions, system facts, configuration, the selected
 * server and the tails of the two log files, then masks every stored secret across the whole text.
 * collect starts the configured OpenVPN program for its version line and hands that to compose;
 * write awaits collect and saves through QSaveFile, so a failed write leaves an existing file as
 * it was. lastLines is the only file reader and bounds how much of each log is loaded.
 */
#include "diagnostics_report.h"

#include "config.h"
#include "log_redaction.h"
#include "pref.h"
#include "program_log.h"
#include "services/vpn/vpn_diag_log.h"

#include <QCoroProcess>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>

#include <memory>

namespace {

// What the store knows that must never leave the machine.
QStringList storedSecrets() {
    // Nothing is gathered while the store is closed; the settings and server sections also skip
    // their store-backed lines then.
    QStringList secrets;
    if (!Pref::isOpen())
        return secrets;
    secrets << Pref::token();
    const UserModel user = Pref::userModel();
    secrets << user.email.value_or(QString()) << user.phone.value_or(QString());
    const Vpn server = Pref::vpn();
    secrets << server.username << server.password << server.secretKey.value_or(QString());
    // Credentials of every recent server are added, not only the selected one's.
    for (const Vpn& recent : Pref::recentServers())
        secrets << recent.username << recent.password << recent.secretKey.value_or(QString());
    return secrets;
}

// Each section is a "== title ==" header, the trimmed body (or "(empty)" when it is only
// whitespace) and a blank line.
QString section(const QString& title, const QString& body) {
    return QStringLiteral("== %1 ==\n%2\n\n")
        .arg(title, body.trimmed().isEmpty() ? QStringLiteral("(empty)") : body.trimmed());
}

} // namespace

QString DiagnosticsReport::lastLines(const QString& path, int count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // Logs can be long: only the tail is read.
    constexpr qint64 tailBytes = 512 * 1024;
    // The cut can fall inside a line, so the first line read may be partial.
    if (file.size() > tailBytes)
        file.seek(file.size() - tailBytes);
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A trailing newline would leave an empty last element that takes one of the `count` slots:
    // "a\nb\n" splits to ["a","b",""] and is kept as ["a","b"].
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

QString DiagnosticsReport::compose(const QString& openvpnVersion) {
    QString text = QStringLiteral("CORVA VPN diagnostics, %1\n\n")
                       .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));

    text += section(QStringLiteral("Versions"),
                    QStringLiteral("program: %1 (build %2)\nQt: %3\nOpenVPN: %4")
                        .arg(QStringLiteral(CORVA_APP_VERSION), QStringLiteral(CORVA_BUILD_NUMBER),
                             QString::fromLatin1(qVersion()),
                             openvpnVersion.isEmpty() ? QStringLiteral("not found") : openvpnVersion));
    text += section(QStringLiteral("Operating system"),
                    QStringLiteral("%1\nkernel: %2 %3\narchitecture: %4")
                        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                             QSysInfo::currentCpuArchitecture()));

    QStringList settings;
    settings << QStringLiteral("service: ") + Config::hostUrl()
             << QStringLiteral("customer service: ") + Config::value(Setting::CustomerServiceUrl)
             << QStringLiteral("IP lookup: ") + Config::ipLookupUrl()
             << QStringLiteral("OpenVPN: ") + Config::value(Setting::OpenvpnSource)
             << QStringLiteral("OpenVPN copy: ") + Config::value(Setting::OpenvpnInstallDir)
             << QStringLiteral("data directory: ") + Config::value(Setting::DataDirectory);
    if (Pref::isOpen()) {
        settings << QStringLiteral("mode: ") + Pref::vpnMode() << QStringLiteral("language: ") + Pref::lan()
                 << QStringLiteral("signed in: ") + QLatin1String(Pref::isLoggedIn() ? "yes" : "no");
    }
    text += section(QStringLiteral("Settings"), settings.join(QLatin1Char('\n')));

    QString server = QStringLiteral("none");
    if (Pref::isOpen()) {
        const Vpn selected = Pref::vpn();
        // A server with id "null" and no country names prints "none"; either a name or any other
        // id is enough to describe it.
        if (!selected.countryNames.isEmpty() || selected.id != QLatin1String("null"))
            server = QStringLiteral("%1 (%2), %3")
                         .arg(selected.countryNames, selected.countryCode, selected.serverType);
    }
    text += section(QStringLiteral("Selected server"), server);

    text += section(QStringLiteral("OpenVPN log (last %1 lines)").arg(logLines),
                    lastLines(VpnDiagLog::path(), logLines));
    text += section(QStringLiteral("Program log (last %1 lines)").arg(logLines),
                    lastLines(ProgramLog::path(), logLines));
    // Redaction runs over the finished text, so secrets that appear in either log tail are masked
    // as well as those in the sections above.
    return redactedText(text, storedSecrets());
}

QCoro::Task<QString> DiagnosticsReport::collect() {
    // Runs the configured OpenVPN source path with "--version".
    auto process = std::make_unique<QProcess>();
    process->start(Config::value(Setting::OpenvpnSource), {QStringLiteral("--version")});
    QString version;
    // If the program cannot start, the version stays empty and compose writes "not found".
    if (co_await qCoro(*process).waitForStarted()) {
        // Waits at most ten seconds; whatever output has arrived by then is read, and only its
        // first line, trimmed, is kept.
        co_await qCoro(*process).waitForFinished(std::chrono::seconds(10));
        version =
            QString::fromUtf8(process->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    co_return compose(version);
}

QCoro::Task<bool> DiagnosticsReport::write(QString path) {
    const QString report = co_await collect();
    QSaveFile file(path);
    // The report is collected before the file is opened, so an open failure still costs the
    // OpenVPN call.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        co_return false;
    file.write(report.toUtf8());
    // QSaveFile writes to a temporary file and replaces the target only on commit, which returns
    // false on any write error.
    co_return file.commit();
}
