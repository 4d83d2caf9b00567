#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The kill switch: a stored setting ("killSwitch", off by default) and the launcher's firewall
// table. With the setting on, the launcher sets up the table before OpenVPN starts; the table
// stays when the tunnel drops by itself and goes when the user disconnects or turns the switch
// off. Both steps run the launcher through `sudo -n`, so they work only with passwordless
// connections enabled.
class KillSwitch {
public:
    static inline const QString settingKey = QStringLiteral("killSwitch");

    static bool enabled();
    // Stores the setting; turning it off also removes the table. False when the store refused or
    // the table could not be removed.
    static QCoro::Task<bool> setEnabled(bool enabled);

    // Removes the table if it is there; true when none is left.
    static QCoro::Task<bool> removeTable();
    // Whether the table is there; nothing when the launcher cannot be asked without a password.
    static QCoro::Task<std::optional<bool>> tablePresent();
};
