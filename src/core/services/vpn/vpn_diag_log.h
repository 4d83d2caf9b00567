#pragma once

#include <QString>

// The tunnel's diagnostic log: one line per step, "HH:mm:ss.zzz [tag] message". Never truncated;
// failures to write are ignored.
namespace VpnDiagLog {
QString path();
void append(const QString& tag, const QString& message);
} // namespace VpnDiagLog
