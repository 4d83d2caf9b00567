#pragma once

// The root-owned installation directory holds the launcher under the name that the sudoers rule
// names, and the real OpenVPN beside it under another name. Shared by the client and the launcher.
inline constexpr const char* kOpenvpnLauncherName = "openvpn";
inline constexpr const char* kRealOpenvpnName = "openvpn.real";
// A profile directory: the system's temporary directory, this prefix and six letters or digits
// (QTemporaryDir's pattern), holding these two files.
inline constexpr const char* kProfileDirectoryPrefix = "corvavpn_";
inline constexpr const char* kProfileFileName = "config.ovpn";
inline constexpr const char* kOpenvpnLogFileName = "openvpn.log";
