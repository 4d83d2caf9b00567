#include "create_vpn_backend.h"

#include "mac_vpn_backend.h"

std::unique_ptr<VpnBackend> createVpnBackend(VpnMode mode, StageListener onStage, StatusListener onStatus) {
    switch (mode) {
    case VpnMode::china: // the Psiphon backend takes this mode
    case VpnMode::international:
        break;
    }
    return std::make_unique<MacVpnBackend>(std::move(onStage), std::move(onStatus));
}
