/*
 * Maps the stored mode text to a VpnMode and back, and folds the idle and empty stages into
 * disconnected.
 */
#include "vpn_backend.h"

VpnMode vpnModeFromStored(const QString& text) {
    return text == QLatin1String("china") ? VpnMode::china : VpnMode::international;
}

QString vpnModeStoredName(VpnMode mode) {
    return mode == VpnMode::china ? QStringLiteral("china") : QStringLiteral("international");
}

QString VpnStage::normalised(const QString& stage) {
    return stage.isEmpty() || stage == idle ? disconnected : stage;
}
