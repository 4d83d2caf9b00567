#pragma once

#include <QCoroTask>
#include <QString>

// The one text file a user sends to support: program and OpenVPN versions, operating system,
// settings, the selected server, and the last lines of the tunnel's log and of the program's own
// log, with every secret masked (token, passwords, e-mail, the profile's key material).
namespace DiagnosticsReport {
inline constexpr int logLines = 200;

// Asks the OpenVPN executable for its version, then composes the report.
QCoro::Task<QString> collect();
// The report, given the OpenVPN version line.
QString compose(const QString& openvpnVersion);
// Writes the report to `path`; false when that failed.
QCoro::Task<bool> write(QString path);
// The last `count` lines of a text file; empty when it cannot be read.
QString lastLines(const QString& path, int count);
} // namespace DiagnosticsReport
