#include "platform.h"

#include "psiphon_plugin.h"
#include "services/vpn/openvpn_platform.h"

#ifdef Q_OS_MACOS
#include "macos/macos_openvpn_platform.h"
using SystemOpenvpnPlatform = MacosOpenvpnPlatform;
#else
#include "linux/linux_openvpn_platform.h"
using SystemOpenvpnPlatform = LinuxOpenvpnPlatform;
#endif

void installPlatformServices() {
    OpenvpnPlatform::install(std::make_unique<SystemOpenvpnPlatform>());
    installPsiphonPlugin();
}
