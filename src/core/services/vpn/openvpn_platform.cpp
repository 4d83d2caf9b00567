/*
 * Holds at most one platform in a function-local static. current returns null until install runs,
 * and a later install replaces and destroys the previous platform.
 */
#include "openvpn_platform.h"

namespace {
std::unique_ptr<OpenvpnPlatform>& installed() {
    static std::unique_ptr<OpenvpnPlatform> platform;
    return platform;
}
} // namespace

OpenvpnPlatform* OpenvpnPlatform::current() {
    return installed().get();
}

void OpenvpnPlatform::install(std::unique_ptr<OpenvpnPlatform> platform) {
    installed() = std::move(platform);
}
