#pragma once

#include "helpers/connectivity.h"

// The system's network information (NetworkManager on Linux where it runs, else the glib backend,
// which reports online whenever a default route exists; the system's own on macOS), as a hint.
class NetworkConnectivity : public Connectivity {
public:
    QCoro::Task<bool> isOnline() override;
};
