#pragma once

#include <QString>

// What the tray icon shows for a connection: which of its three icons, the tooltip and the menu
// entries. Plain data, so that every stage's look can be checked without a tray.
struct TrayState {
    QString stage;      // the connection controller's stage ("disconnected", "connected", …)
    QString serverName; // the selected server; empty when none is selected
    qint64 elapsedSeconds = 0;
    bool windowVisible = true;
};

struct TrayLook {
    enum class Icon { Disconnected, Connecting, Connected };

    Icon icon = Icon::Disconnected;
    QString tooltip;
    // The power button's action: "Connect" while disconnected, otherwise "Disconnect".
    QString toggleText;
    bool toggleEnabled = true;
    // The selected server, shown as an inactive entry.
    QString serverText;
    // "Show window" or "Hide window".
    QString windowText;
    QString quitText;

    static TrayLook of(const TrayState& state);
    // "h:mm:ss".
    static QString elapsedText(qint64 seconds);

    bool operator==(const TrayLook&) const = default;
};
