#pragma once

#include <QString>

// What the system tells about the machine the client runs on.
struct DeviceInfo {
    QString machineId;   // the system's identifier of this machine; "" when it has none
    QString name;        // the computer's name
    QString platform;    // "macos", "linux", ...
    QString osVersion;   // "macOS 14.5.0", "Debian GNU/Linux 12 (bookworm)", ...

    static DeviceInfo current();
};
