#pragma once

#include <QString>

#include <memory>

// What the system tells about the machine the client runs on.
struct DeviceInfo {
    QString machineId; // the system's identifier of this machine; "" when it has none
    QString name;      // the computer's name
    QString platform;  // "macos", "linux", ...
    QString osVersion; // "macOS 14.5.0", "Debian GNU/Linux 12 (bookworm)", ...

    // What the installed device identity reports; every field empty when none is installed.
    static DeviceInfo current();
};

// Where the device information comes from. The platform layer implements it and installs one at
// start-up.
class DeviceIdentity {
public:
    virtual ~DeviceIdentity() = default;
    virtual DeviceInfo read() const = 0;

    static DeviceIdentity* current();
    static void install(std::unique_ptr<DeviceIdentity> identity);
};
