#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// What the OpenVPN backend needs from the operating system to install and run its root-owned
// OpenVPN copy. The platform layer implements it and installs one at start-up; without one the
// copy cannot be installed.
class OpenvpnPlatform {
public:
    virtual ~OpenvpnPlatform() = default;

    // The OpenVPN executable that the program ships or is configured with, if it exists.
    virtual std::optional<QString> bundledOpenvpnPath() const = 0;
    // The privileged launcher installed in front of that executable, if it exists.
    virtual std::optional<QString> bundledLauncherPath() const = 0;
    // True when everything beside the bundled executable is installed with it (its libraries);
    // false when only the executable itself is copied.
    virtual bool installsWholeDirectory() const = 0;
    // Account name of the user running the client; "" when unknown.
    virtual QString userName() const = 0;
    // The group that owns system files: "wheel" on macOS, "root" on Linux.
    virtual QString rootGroup() const = 0;
    // Runs "/bin/sh <scriptPath>" as root after an administrator's authorisation. The exit code,
    // or -1 when the script could not be run or did not end in time.
    virtual QCoro::Task<int> runAsAdministrator(QString scriptPath) = 0;

    // The user id that owns the other end of this process's TCP connection from 127.0.0.1 port
    // `localPort` to 127.0.0.1 port `peerPort`, or nothing when the system does not show it.
    virtual std::optional<uint> loopbackPeerOwner(quint16 localPort, quint16 peerPort) const = 0;

    static OpenvpnPlatform* current();
    static void install(std::unique_ptr<OpenvpnPlatform> platform);
};
