#pragma once

#include "vpn_backend.h"

#include <memory>

// A new backend for `mode`, holding the two listeners.
std::unique_ptr<VpnBackend> createVpnBackend(VpnMode mode, StageListener onStage, StatusListener onStatus);
