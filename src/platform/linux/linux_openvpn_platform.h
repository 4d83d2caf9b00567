#pragma once

#include "services/vpn/openvpn_platform.h"

// Linux: the OpenVPN source is a setting (the system's /usr/sbin/openvpn by default) and only that
// executable is copied, with the launcher (a setting too) in front of it; the administrator authorises
// through pkexec, or nothing is asked when the process already runs as root.
class LinuxOpenvpnPlatform : public OpenvpnPlatform {
public:
    std::optional<QString> bundledOpenvpnPath() const override;
    std::optional<QString> bundledLauncherPath() const override;
    bool installsWholeDirectory() const override { return false; }
    QString userName() const override;
    QString rootGroup() const override { return QStringLiteral("root"); }
    QCoro::Task<int> runAsAdministrator(QString scriptPath) override;
    // From /proc/net/tcp and /proc/net/tcp6, which list every socket of the network namespace.
    std::optional<uint> loopbackPeerOwner(quint16 localPort, quint16 peerPort) const override;
};
