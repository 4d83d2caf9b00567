#pragma once

// The kill switch's firewall rules: what a profile connects to, and the nftables table that lets
// traffic out only through the tunnel, to those servers and on loopback. Plain C++: the launcher
// builds the table, the client's tests check it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The product's own table; nothing else of the firewall is touched.
inline constexpr const char* kKillSwitchFamily = "inet";
inline constexpr const char* kKillSwitchTable = "corvavpn";

struct KillSwitchEndpoint {
    std::string host;     // as the profile writes it: an address or a name
    std::string port;     // 1 to 65535
    std::string protocol; // "udp" or "tcp"
};

// The servers a (filtered) profile connects to: every "remote", with the profile's "proto" and
// "port"/"rport" as defaults, or its HTTP/SOCKS proxy when it has one.
std::vector<KillSwitchEndpoint> killSwitchEndpointsOf(std::string_view profile);

// The addresses a server name resolved to, by name.
using KillSwitchNames = std::map<std::string, std::vector<std::string>>;

// The profile with each "remote" line that names a host in `names` replaced by one line per
// address, so that OpenVPN connects to exactly what the table lets through and needs no name
// lookup behind the switch. Every other line stays as it is.
std::string profileWithRemoteAddresses(std::string_view profile, const KillSwitchNames& names);

struct KillSwitchAddress {
    std::string address; // an IPv4 or IPv6 address
    std::string port;
    std::string protocol;
};

// An nft script that replaces the table at once (or creates it): output only on loopback, on
// tunnel interfaces and to `allowed`; input only on loopback, on tunnel interfaces and for
// connections already made. Neighbour discovery stays, so that IPv6 keeps working on the link.
std::string killSwitchRuleset(const std::vector<KillSwitchAddress>& allowed);
// An nft script that removes the table if it is there.
std::string killSwitchRemoval();

// macOS: the same rules for a pf anchor "com.apple/corvavpn" (the system's pf.conf evaluates
// "com.apple/*"), loaded with `pfctl -a com.apple/corvavpn -f -` and emptied with `-F all`.
// Tunnel interfaces are utun0 to utun15.
inline constexpr const char* kKillSwitchPfAnchor = "corvavpn";
std::string killSwitchPfRules(const std::vector<KillSwitchAddress>& allowed);
