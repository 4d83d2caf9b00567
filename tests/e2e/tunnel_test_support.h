#pragma once

// What the end-to-end tests ask of the test network: whether it is there, files it wrote in the
// client namespace, and the OpenVPN processes of this PID namespace (each test runs in its own).

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <csignal>

// Why the test network is not there, or nothing when it is: tests/e2e/testnet.sh run sets it up
// and says so in the environment.
inline QString missingTestNetwork() {
    if (qEnvironmentVariableIsSet("CORVA_TESTNET_SKIP"))
        return QStringLiteral("no test network: ") + qEnvironmentVariable("CORVA_TESTNET_SKIP");
    if (!qEnvironmentVariableIsSet("CORVA_TESTNET_DIR"))
        return QStringLiteral("no test network: run through tests/e2e/testnet.sh run");
    return QString();
}

inline QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The process names OpenVPN runs under: the real copy beside the launcher ("openvpn.real"); the
// launcher at the sudoers rule's path ("openvpn") until it renames itself to stay as OpenVPN's
// parent; the test servers ("openvpn").
inline bool isOpenvpnName(const QString& name) {
    return name == QLatin1String("openvpn") || name == QLatin1String("openvpn.real");
}

// Live (not zombie) processes whose name passes `accepted`, by process id.
template <typename Accepted> inline QList<int> liveProcesses(Accepted accepted) {
    QList<int> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        const QString stat = readText(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype open = stat.indexOf(QLatin1Char('('));
        const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
        if (open > 0 && close > open && accepted(stat.mid(open + 1, close - open - 1)) &&
            stat.mid(close + 2, 1) != QLatin1String("Z"))
            pids << pid;
    }
    return pids;
}

// Live OpenVPN processes, by process id.
inline QList<int> openvpnProcesses() {
    return liveProcesses(isOpenvpnName);
}

// Launchers that stay as OpenVPN's parent until it ends and the system's DNS is back.
inline QList<int> guardProcesses() {
    return liveProcesses([](const QString& name) { return name == QLatin1String("corvavpn-guard"); });
}

inline int openvpnProcessCount() {
    return int(openvpnProcesses().size());
}

// A failed test must not leave its tunnel to the next one.
inline void killOpenvpnProcesses() {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (isOpenvpnName(readText(QStringLiteral("/proc/%1/comm").arg(entry)).trimmed()))
            ::kill(entry.toInt(), SIGKILL);
    }
}
