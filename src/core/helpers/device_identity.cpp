/*
 * Keeps one process-wide device identity in a function-local static; installing another replaces
 * and destroys the previous one, and every read goes through whichever is installed.
 */
#include "device_info.h"

namespace {
std::unique_ptr<DeviceIdentity>& installed() {
    static std::unique_ptr<DeviceIdentity> identity;
    return identity;
}
} // namespace

DeviceInfo DeviceInfo::current() {
    return installed() ? installed()->read() : DeviceInfo();
}

DeviceIdentity* DeviceIdentity::current() {
    return installed().get();
}

void DeviceIdentity::install(std::unique_ptr<DeviceIdentity> identity) {
    installed() = std::move(identity);
}
