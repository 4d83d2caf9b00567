/*
 * Picks the macOS or Linux implementations at compile time and registers them as the core's
 * platform services. It also registers the network connectivity and the Psiphon plug-in.
 */
#include "platform.h"

#include "network_connectivity.h"
#include "psiphon_plugin.h"
#include "services/vpn/openvpn_platform.h"

#ifdef Q_OS_MACOS
#include "macos/macos_device_identity.h"
#include "macos/macos_openvpn_platform.h"
using SystemOpenvpnPlatform = MacosOpenvpnPlatform;
using SystemDeviceIdentity = MacosDeviceIdentity;
#else
#include "linux/linux_device_identity.h"
#include "linux/linux_openvpn_platform.h"
using SystemOpenvpnPlatform = LinuxOpenvpnPlatform;
using SystemDeviceIdentity = LinuxDeviceIdentity;
#endif

void installPlatformServices() {
    OpenvpnPlatform::install(std::make_unique<SystemOpenvpnPlatform>());
    DeviceIdentity::install(std::make_unique<SystemDeviceIdentity>());
    Connectivity::install(std::make_unique<NetworkConnectivity>());
    // Needs the application object to exist, because the plug-in is parented to it.
    installPsiphonPlugin();
}
