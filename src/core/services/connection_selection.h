#pragma once

#include "models/vpn.h"

#include <QString>

// What the service client needs of the connection controller to keep the selection valid:
// its stage and its selected server, which it owns and stores.
class ConnectionSelection {
public:
    virtual ~ConnectionSelection() = default;
    virtual QString vpnState() const = 0;
    virtual Vpn selectedVpn() const = 0;
    virtual void setSelectedVpn(const Vpn& server) = 0;
};
