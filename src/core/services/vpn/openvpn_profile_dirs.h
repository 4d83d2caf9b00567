#pragma once

#include <QString>

#include <optional>

// One directory per connect in the system's temporary directory ("corvavpn_" + a unique suffix),
// holding the profile "config.ovpn" and OpenVPN's log "openvpn.log".
namespace OpenvpnProfileDirs {
// A new directory, or nothing when it cannot be created.
std::optional<QString> create();
// Removes every earlier profile directory of this user except `keep`. Call it only once the
// OpenVPN of earlier connects has been told to stop: OpenVPN reads its profile at start only.
void removeEarlier(const QString& keep);
} // namespace OpenvpnProfileDirs
