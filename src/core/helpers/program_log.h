#pragma once

#include <QString>

// The desktop program's own log: every console message also goes, with its time, to
// "corvavpn.log" in the data directory. A log over 1 MiB at start moves to "corvavpn.log.old".
namespace ProgramLog {
QString path();
// Starts writing; the console keeps its messages.
void install();
} // namespace ProgramLog
