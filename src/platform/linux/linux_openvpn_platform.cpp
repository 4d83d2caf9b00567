#include "linux_openvpn_platform.h"

#include "helpers/config.h"
#include "user_account.h"

#include <QCoroProcess>
#include <QFile>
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

std::optional<QString> LinuxOpenvpnPlatform::bundledLauncherPath() const {
    const QFileInfo launcher(Config::value(Setting::OpenvpnLauncher));
    if (!launcher.isFile() || !launcher.isExecutable())
        return std::nullopt;
    return launcher.absoluteFilePath();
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

namespace {

// An address column of /proc/net/tcp or tcp6 ("0100007F:3D70"): 127.0.0.1 (also IPv4-mapped)
// and the port. The kernel prints the address words in host byte order (little-endian here).
bool isLoopbackEndpoint(const QByteArray& column, quint16 port) {
    const qsizetype colon = column.indexOf(':');
    if (colon < 0)
        return false;
    const QByteArray address = column.left(colon);
    bool ok = false;
    const uint columnPort = column.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || columnPort != port)
        return false;
    return address == "0100007F" || address == "0000000000000000FFFF00000100007F";
}

} // namespace

std::optional<uint> LinuxOpenvpnPlatform::loopbackPeerOwner(quint16 localPort, quint16 peerPort) const {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ..."
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> columns = lines.at(i).simplified().split(' ');
            if (columns.size() < 8)
                continue;
            // The peer's socket: its local end is the port we connected to, its remote end is us.
            if (!isLoopbackEndpoint(columns.at(1), peerPort) || !isLoopbackEndpoint(columns.at(2), localPort))
                continue;
            bool ok = false;
            const uint uid = columns.at(7).toUInt(&ok);
            if (ok)
                return uid;
        }
    }
    return std::nullopt;
}
