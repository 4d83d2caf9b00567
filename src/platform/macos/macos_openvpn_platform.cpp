#include "macos_openvpn_platform.h"

#include "services/vpn/openvpn_install_script.h"
#include "user_account.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace std::chrono_literals;

namespace {
// `text` inside an AppleScript string literal.
QString appleScriptEscaped(QString text) {
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return text;
}
} // namespace

std::optional<QString> MacosOpenvpnPlatform::bundledOpenvpnPath() const {
    // From Contents/MacOS/<executable> up to Contents.
    QDir contents = QFileInfo(QCoreApplication::applicationFilePath()).dir();
    if (!contents.cdUp())
        return std::nullopt;
    const QString path = contents.absolutePath() + QStringLiteral("/Resources/openvpn/openvpn");
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QString MacosOpenvpnPlatform::userName() const {
    return currentUserName();
}

QCoro::Task<int> MacosOpenvpnPlatform::runAsAdministrator(QString scriptPath) {
    const QString shellCommand = QStringLiteral("/bin/sh ") + shellQuoted(scriptPath);
    const QString appleScript = QStringLiteral("do shell script \"%1\" with administrator privileges")
                                    .arg(appleScriptEscaped(shellCommand));
    QProcess osascript;
    osascript.setStandardInputFile(QProcess::nullDevice());
    const QStringList arguments = {QStringLiteral("-e"), appleScript};
    if (!co_await qCoro(osascript).start(QStringLiteral("osascript"), arguments))
        co_return -1;
    // The system's prompt waits for a person.
    if (!co_await qCoro(osascript).waitForFinished(5min)) {
        osascript.kill();
        co_await qCoro(osascript).waitForFinished(1s);
        co_return -1;
    }
    co_return osascript.exitStatus() == QProcess::NormalExit ? osascript.exitCode() : -1;
}
