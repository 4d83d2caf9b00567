/*
 * Collects the DNS servers and search domains named in "NAME=value" environment entries and turns
 * them into resolver file text that can be recognised later. tunnelDnsOptionsOf uses indexAfter to
 * sort three families of numbered names into ordered maps. It then passes foreign dhcp-option
 * values first, dns_server addresses next and dns_search_domain values last through isIpAddress or
 * isDomainName; addOnce drops repeats, and each rejected value becomes an ignored line quoted by
 * shown. tunnelResolvConf starts its text with kMarker, which is the only thing isTunnelResolvConf
 * checks.
 */
#include "tunnel_dns_options.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <arpa/inet.h>

namespace {

constexpr std::string_view kMarker = "# Written by CORVA VPN while its tunnel is up";

// A linear search; a repeat keeps the position of its first occurrence, so values stay in the
// order they first appeared.
void addOnce(std::vector<std::string>& list, const std::string& value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// The number after `prefix` up to the next '_' or the end; -1 when there is none.
long indexAfter(std::string_view name, std::string_view prefix, std::string_view* rest) {
    // Example: name "dns_server_3_address_1" with prefix "dns_server_" returns 3 and sets rest to
    // "_address_1"; a name without the prefix returns -1 and leaves rest untouched.
    if (name.substr(0, prefix.size()) != prefix)
        return -1;
    name.remove_prefix(prefix.size());
    const std::size_t end = std::min(name.find('_'), name.size());
    // Refuses an empty number, as in "foreign_option_", and more than six digits, which keeps
    // strtol far from overflow; leading zeros pass, so "007" and "7" give the same index.
    if (end == 0 || end > 6 ||
        !std::all_of(name.begin(), name.begin() + long(end), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    *rest = name.substr(end);
    return std::strtol(std::string(name.substr(0, end)).c_str(), nullptr, 10);
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        result.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return result;
}

// Printable, one line, bounded: a value quoted in a diagnostic line.
std::string shown(std::string_view value) {
    // Keeps at most 64 bytes, turns control bytes and DEL into '?', and adds "..." after the
    // closing quote when the value was cut.
    std::string text(value.substr(0, 64));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return "\"" + text + "\"" + (value.size() > 64 ? "..." : "");
}

} // namespace

bool isIpAddress(std::string_view text) {
    // The length is bounded before copying; the std::string copy supplies the terminating NUL that
    // inet_pton reads, and 16 bytes hold either address family.
    if (text.empty() || text.size() > 45)
        return false;
    const std::string value(text);
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, value.c_str(), buffer) == 1 ||
           ::inet_pton(AF_INET6, value.c_str(), buffer) == 1;
}

bool isDomainName(std::string_view text) {
    if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.')
        return false;
    // Counts the bytes of the current label and resets at each dot, so "a..b" fails on the empty
    // label and a 64th byte in one label fails; a trailing dot, as in "example.com.", is accepted.
    std::size_t label = 0;
    for (const char c : text) {
        if (c == '.') {
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_';
        if (!allowed || ++label > 63)
            return false;
    }
    return true;
}

bool isInterfaceName(std::string_view text) {
    if (text.empty() || text.size() > 15 || text == "." || text == "..")
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

TunnelDnsOptions tunnelDnsOptionsOf(const std::vector<std::string>& environment) {
    // Ordered by OpenVPN's numbering, whatever the order of the environment.
    std::map<long, std::string> foreign;
    // Keyed by (server number, address number), so every address of server 0 comes before any
    // address of server 1.
    std::map<std::pair<long, long>, std::string> dnsServers;
    std::map<long, std::string> dnsDomains;
    for (const std::string& entry : environment) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view name = std::string_view(entry).substr(0, equals);
        const std::string value = entry.substr(equals + 1);
        std::string_view rest;
        // Nothing may follow the number; when two names give the same index, such as
        // "foreign_option_01" and "foreign_option_1", the one later in the environment wins.
        if (const long n = indexAfter(name, "foreign_option_", &rest); n >= 0 && rest.empty()) {
            foreign[n] = value;
        } else if (const long s = indexAfter(name, "dns_server_", &rest); s >= 0) {
            std::string_view tail;
            // Only "dns_server_N_address_M" is kept; other names under dns_server_N are skipped
            // silently.
            if (const long a = indexAfter(rest, "_address_", &tail); a >= 0 && tail.empty())
                dnsServers[{s, a}] = value;
        } else if (const long d = indexAfter(name, "dns_search_domain_", &rest); d >= 0 && rest.empty()) {
            dnsDomains[d] = value;
        }
    }

    TunnelDnsOptions options;
    const auto takeServer = [&options](const std::string& value) {
        if (isIpAddress(value))
            addOnce(options.servers, value);
        else
            options.ignored.push_back("DNS server " + shown(value) + " is not an IP address");
    };
    const auto takeDomain = [&options](const std::string& value) {
        if (isDomainName(value))
            addOnce(options.domains, value);
        else
            options.ignored.push_back("search domain " + shown(value) + " is not a domain name");
    };
    for (const auto& [n, value] : foreign) {
        const std::vector<std::string> parts = words(value);
        // Entries that are not dhcp-option, or that give no kind, are skipped without an ignored
        // line.
        if (parts.size() < 2 || parts[0] != "dhcp-option")
            continue;
        if (parts[1] == "DNS" || parts[1] == "DNS6") {
            // Exactly one address is expected; "dhcp-option DNS" with none or with two becomes one
            // ignored line and adds no server.
            if (parts.size() == 3)
                takeServer(parts[2]);
            else
                options.ignored.push_back("DNS option " + shown(value) + " does not name one address");
        } else if (parts[1] == "DOMAIN" || parts[1] == "DOMAIN-SEARCH") {
            for (std::size_t i = 2; i < parts.size(); ++i)
                takeDomain(parts[i]);
        }
    }
    for (const auto& [key, value] : dnsServers)
        takeServer(value);
    for (const auto& [n, value] : dnsDomains)
        takeDomain(value);
    return options;
}

std::string tunnelResolvConf(std::string_view device, const TunnelDnsOptions& options) {
    std::string text(kMarker);
    text += " (";
    text += device;
    text += "); the previous file comes back when it ends.\n";
    for (const std::string& server : options.servers)
        text += "nameserver " + server + "\n";
    if (!options.domains.empty()) {
        text += "search";
        for (const std::string& domain : options.domains)
            text += " " + domain;
        text += "\n";
    }
    return text;
}

bool isTunnelResolvConf(std::string_view text) {
    return text.substr(0, kMarker.size()) == kMarker;
}
