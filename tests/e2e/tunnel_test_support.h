#pragma once

// What the end-to-end tests ask of the test network's client namespace: files it wrote, and the
// OpenVPN processes of this PID namespace (each test runs in its own).

#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>

inline QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Live (not zombie) OpenVPN processes.
inline int openvpnProcessCount() {
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QString stat = readText(QStringLiteral("/proc/%1/stat").arg(entry));
        const qsizetype close = stat.lastIndexOf(QLatin1Char(')'));
        if (stat.contains(QLatin1String("(openvpn)")) && close > 0 && stat.mid(close + 2, 1) != QLatin1String("Z"))
            ++count;
    }
    return count;
}

// A failed test must not leave its tunnel to the next one.
inline void killOpenvpnProcesses() {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (readText(QStringLiteral("/proc/%1/comm").arg(entry)).trimmed() == QLatin1String("openvpn"))
            ::kill(entry.toInt(), SIGKILL);
    }
}
