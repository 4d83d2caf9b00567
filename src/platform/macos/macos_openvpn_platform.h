#pragma once

#include "services/vpn/openvpn_platform.h"

// macOS: OpenVPN ships inside the application bundle with its libraries beside it; the
// administrator authorises through osascript's "with administrator privileges".
class MacosOpenvpnPlatform : public OpenvpnPlatform {
public:
    std::optional<QString> bundledOpenvpnPath() const override;
    std::optional<QString> bundledLauncherPath() const override;
    bool installsWholeDirectory() const override { return true; }
    QString userName() const override;
    QString rootGroup() const override { return QStringLiteral("wheel"); }
    QCoro::Task<int> runAsAdministrator(QString scriptPath) override;
    // From the kernel's TCP control-block list (sysctl "net.inet.tcp.pcblist_n"), which carries
    // each socket's owner.
    std::optional<uint> loopbackPeerOwner(quint16 localPort, quint16 peerPort) const override;
};
