#pragma once

#include "services/vpn/openvpn_platform.h"

// macOS: OpenVPN ships inside the application bundle with its libraries beside it; the
// administrator authorises through osascript's "with administrator privileges".
class MacosOpenvpnPlatform : public OpenvpnPlatform {
public:
    std::optional<QString> bundledOpenvpnPath() const override;
    bool installsWholeDirectory() const override { return true; }
    QString userName() const override;
    QString rootGroup() const override { return QStringLiteral("wheel"); }
    QCoro::Task<int> runAsAdministrator(QString scriptPath) override;
};
