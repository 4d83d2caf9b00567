#include "linux_openvpn_platform.h"

#include "helpers/config.h"
#include "user_account.h"

#include <QCoroProcess>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

using namespace std::chrono_literals;

std::optional<QString> LinuxOpenvpnPlatform::bundledOpenvpnPath() const {
    const QFileInfo source(Config::value(Setting::OpenvpnSource));
    if (!source.isFile() || !source.isExecutable())
        return std::nullopt;
    return source.absoluteFilePath();
}

QString LinuxOpenvpnPlatform::userName() const {
    return currentUserName();
}

QCoro::Task<int> LinuxOpenvpnPlatform::runAsAdministrator(QString scriptPath) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // pkexec needs a polkit agent; a process that is root already needs no authorisation.
    const bool isRoot = ::geteuid() == 0;
    const QString program = isRoot ? QStringLiteral("/bin/sh") : QStringLiteral("pkexec");
    const QStringList arguments =
        isRoot ? QStringList{scriptPath} : QStringList{QStringLiteral("/bin/sh"), scriptPath};
    if (!co_await qCoro(process).start(program, arguments))
        co_return -1;
    // Long enough for a person to answer the prompt.
    if (!co_await qCoro(process).waitForFinished(5min)) {
        process.kill();
        co_await qCoro(process).waitForFinished(1s);
        co_return -1;
    }
    co_return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
