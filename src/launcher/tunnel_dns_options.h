#pragma once

// The DNS servers and search domains that OpenVPN hands its up script, read from the script's
// environment: "foreign_option_N=dhcp-option DNS|DNS6|DOMAIN|DOMAIN-SEARCH value" (pushed or from
// the profile) and OpenVPN 2.6's "dns_server_N_address_M" / "dns_search_domain_N". Plain C++: the
// root helper uses it, the client's tests check it.

#include <string>
#include <string_view>
#include <vector>

struct TunnelDnsOptions {
    std::vector<std::string> servers; // IPv4 or IPv6 addresses, in OpenVPN's order, no repeats
    std::vector<std::string> domains; // search domains, in order, no repeats
    std::vector<std::string> ignored; // one line per value left out, saying why
};

// `environment` holds "NAME=value" entries.
TunnelDnsOptions tunnelDnsOptionsOf(const std::vector<std::string>& environment);

bool isIpAddress(std::string_view text);
// A host name as DNS writes it: letters, digits, '-', '.' and '_', labels of 1 to 63 bytes.
bool isDomainName(std::string_view text);
// A network interface name: 1 to 15 letters, digits, '-', '_' or '.'.
bool isInterfaceName(std::string_view text);

// The resolver file written while the tunnel is up; starts with a line that marks it as ours.
std::string tunnelResolvConf(std::string_view device, const TunnelDnsOptions& options);
bool isTunnelResolvConf(std::string_view text);
