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
// Beside them, a copy of the launcher under this name: OpenVPN's up script, which points the
// system's name resolution at the DNS servers the tunnel brings.
inline constexpr const char* kDnsHelperName = "corvavpn-dns";
// While OpenVPN runs, the launcher stays as its parent under this process name, and puts the
// system's DNS back however OpenVPN ends.
inline constexpr const char* kGuardProcessName = "corvavpn-guard";
// Launcher argument shapes besides the client's OpenVPN argument list: the kill switch on (after
// that list), off, and whether its table is there ("on" or "off" on standard output).
inline constexpr const char* kKillSwitchArgument = "--kill-switch";
inline constexpr const char* kKillSwitchOffArgument = "--kill-switch-off";
inline constexpr const char* kKillSwitchStatusArgument = "--kill-switch-status";
