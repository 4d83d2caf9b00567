/*
 * Picks the backend for a VPN mode: china gets PsiphonVpnBackend, while international and any
 * other value get MacVpnBackend.
 */
#include "create_vpn_backend.h"

#include "mac_vpn_backend.h"
#include "psiphon_vpn_backend.h"

std::unique_ptr<VpnBackend> createVpnBackend(VpnMode mode, StageListener onStage, StatusListener onStatus) {
    switch (mode) {
    case VpnMode::china:
        return std::make_unique<PsiphonVpnBackend>(std::move(onStage), std::move(onStatus));
    case VpnMode::international:
        break;
    }
    return std::make_unique<MacVpnBackend>(std::move(onStage), std::move(onStatus));
}
