/*
 * Keeps one process-wide Connectivity in a function-local static. install replaces and destroys
 * the previous one. current hands out a raw pointer that stays owned by the slot and stays valid
 * only until the next install.
 */
#include "connectivity.h"

namespace {
std::unique_ptr<Connectivity>& installed() {
    static std::unique_ptr<Connectivity> connectivity;
    return connectivity;
}
} // namespace

Connectivity* Connectivity::current() {
    return installed().get();
}

void Connectivity::install(std::unique_ptr<Connectivity> connectivity) {
    installed() = std::move(connectivity);
}

QCoro::Task<bool> hasNetworkConnection() {
    if (!installed())
        co_return true;
    co_return co_await installed()->isOnline();
}
