#pragma once

#include <QString>

// Starting the desktop program with the user's session, hidden in the tray: an XDG autostart entry
// on Linux ($XDG_CONFIG_HOME/autostart/corvavpn.desktop), a LaunchAgent on macOS
// (~/Library/LaunchAgents/com.corvavpn.client.plist). The entry itself is the setting.
namespace Autostart {
// The option the entry starts the program with.
inline const QString hiddenOption = QStringLiteral("hidden");

QString entryPath();
bool isEnabled();
// Writes an entry that starts `program` with --hidden, or removes it; false when that failed.
bool setEnabled(bool enabled, const QString& program);
} // namespace Autostart
