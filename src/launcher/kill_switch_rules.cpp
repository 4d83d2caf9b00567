/*
 * Turns an OpenVPN profile into the endpoints a kill switch must let through, rewrites its remote
 * lines to resolved addresses, and emits the nftables and pf rule text. Both profile readers skip
 * inline blocks such as key material by remembering the one open tag in inlineTag, while
 * connection blocks are read through so that their remotes count. The endpoint reader and the rule
 * builders share isPort and transportOf, so a port outside 1 to 65535 or an unknown protocol is
 * dropped rather than written. Rule text is made only from entries that also pass isIpAddress.
 */
#include "kill_switch_rules.h"

#include "openvpn_profile_rules.h"
#include "tunnel_dns_options.h"

#include <algorithm>

namespace {

// Only digits, and at most five, reach stol, so it never sees a sign, spaces or a value that
// overflows; "0" and "65536" then fail the range.
bool isPort(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long value = std::stol(std::string(text));
    return value >= 1 && value <= 65535;
}

// "udp", "tcp" or "" for OpenVPN's protocol names.
std::string transportOf(std::string_view protocol) {
    // Only the three udp spellings count as udp; any name starting with tcp, such as tcp-client or
    // tcp4, gives tcp, and anything else gives the empty string that callers treat as unknown.
    if (protocol == "udp" || protocol == "udp4" || protocol == "udp6")
        return "udp";
    if (protocol.substr(0, 3) == "tcp")
        return "tcp";
    return "";
}

// Splits on newlines and drops them; npos from find becomes the rest of the text. A trailing
// newline adds no empty last line, but a blank line inside does: "a\n\nb" gives "a", "", "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        result.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return result;
}

} // namespace

std::vector<KillSwitchEndpoint> killSwitchEndpointsOf(std::string_view profile) {
    struct Remote {
        std::string host, port, protocol;
    };
    std::vector<Remote> remotes;
    std::vector<KillSwitchEndpoint> proxies;
    // OpenVPN's own defaults, used when the profile sets neither port nor proto.
    std::string defaultPort = "1194";
    std::string defaultProtocol = "udp";
    std::string inlineTag;
    for (std::string_view line : lines(profile)) {
        // Profiles with CRLF endings lose the carriage return before the words are split.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const OpenvpnLineWords split = splitOpenvpnLineBytes(line);
        if (!split.readable || split.words.empty())
            continue;
        std::string tag;
        if (openvpnBlockTag(split.words, &tag)) {
            // A <connection> block holds options of its own, "remote" among them.
            if (tag == "connection" || tag == "/connection")
                continue;
            // Only the first opening tag is tracked; other tags inside it change nothing until its
            // own closing tag, so text inside cannot end the block early.
            if (inlineTag.empty() && tag.front() != '/')
                inlineTag = tag;
            else if (tag == "/" + inlineTag)
                inlineTag.clear();
            continue;
        }
        // Lines inside an inline block are never read as options.
        if (!inlineTag.empty())
            continue;
        const std::vector<std::string>& w = split.words;
        const std::string_view name = openvpnOptionName(w[0]);
        if (name == "remote" && w.size() >= 2) {
            // A remote's own port and protocol stay empty when absent or unknown and are filled
            // from the defaults only after the whole profile is read, since port and proto may
            // come after the remote line.
            remotes.push_back({w[1], w.size() >= 3 ? w[2] : "", w.size() >= 4 ? transportOf(w[3]) : ""});
        } else if ((name == "port" || name == "rport") && w.size() >= 2 && isPort(w[1])) {
            defaultPort = w[1];
        } else if (name == "proto" && w.size() >= 2 && !transportOf(w[1]).empty()) {
            defaultProtocol = transportOf(w[1]);
        } else if ((name == "http-proxy" || name == "socks-proxy") && w.size() >= 2) {
            // The proxy port defaults to 8080 for HTTP and 1080 for SOCKS; the proxy is always
            // reached over tcp.
            const std::string port = w.size() >= 3 ? w[2] : (name == "http-proxy" ? "8080" : "1080");
            if (isPort(port))
                proxies.push_back({w[1], port, "tcp"});
        }
    }
    // Through a proxy, the only connection that leaves the machine is the one to the proxy.
    if (!proxies.empty())
        return proxies;
    std::vector<KillSwitchEndpoint> endpoints;
    for (const Remote& remote : remotes) {
        // Example: "remote host 443" with "proto tcp" anywhere in the profile gives host, 443,
        // tcp; a bare "remote host" with no port option gives 1194 and udp.
        const std::string port = remote.port.empty() ? defaultPort : remote.port;
        // A remote whose own port is not a valid number is dropped, not given the default port.
        if (!isPort(port))
            continue;
        endpoints.push_back({remote.host, port, remote.protocol.empty() ? defaultProtocol : remote.protocol});
    }
    return endpoints;
}

std::string profileWithRemoteAddresses(std::string_view profile, const KillSwitchNames& names) {
    // Letters, digits and hyphens only, so the port and protocol words copied into a rewritten
    // line cannot carry quotes or other options.
    const auto plainWord = [](const std::string& word) {
        return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        });
    };
    std::string result;
    std::string inlineTag;
    std::string_view rest = profile;
    // Unlike lines(), each raw line keeps its newline, so lines that are not rewritten are copied
    // byte for byte.
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view raw = rest.substr(0, std::min(end + 1, rest.size()));
        rest.remove_prefix(raw.size());
        std::string_view line = raw.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const OpenvpnLineWords split = splitOpenvpnLineBytes(line);
        std::string tag;
        // Same block tracking as killSwitchEndpointsOf: connection blocks are not treated as
        // inline, so the remotes in them are rewritten too.
        if (split.readable && openvpnBlockTag(split.words, &tag) && tag != "connection" &&
            tag != "/connection") {
            if (inlineTag.empty() && tag.front() != '/')
                inlineTag = tag;
            else if (tag == "/" + inlineTag)
                inlineTag.clear();
        }
        const std::vector<std::string>& w = split.words;
        const auto found = split.readable && inlineTag.empty() && w.size() >= 2 && w.size() <= 4 &&
                                   openvpnOptionName(w[0]) == "remote"
                               ? names.find(w[1])
                               : names.end();
        // A name with no addresses, or a port or protocol word with other characters, leaves the
        // line unchanged.
        const bool rewritable = found != names.end() && !found->second.empty() &&
                                (w.size() < 3 || plainWord(w[2])) && (w.size() < 4 || plainWord(w[3]));
        if (!rewritable) {
            result.append(raw);
            continue;
        }
        for (const std::string& address : found->second) {
            // Entries that are not IP literals are skipped; when none pass, the remote line is
            // left out of the result.
            if (!isIpAddress(address))
                continue;
            result += "remote " + address;
            for (std::size_t i = 2; i < w.size(); ++i)
                result += " " + w[i];
            result += "\n";
        }
    }
    return result;
}

std::string killSwitchRuleset(const std::vector<KillSwitchAddress>& allowed) {
    // The table is named by family and table, "inet corvavpn".
    const std::string table = std::string(kKillSwitchFamily) + " " + kKillSwitchTable;
    std::string text;
    // Declaring the table first lets the delete succeed when there was none.
    text += "table " + table + "\n";
    text += "delete table " + table + "\n";
    text += "table " + table + " {\n";
    text += "\tchain output {\n";
    // With policy drop, any outgoing packet not accepted by a rule below is refused.
    text += "\t\ttype filter hook output priority filter; policy drop;\n";
    text += "\t\toifname \"lo\" accept\n";
    text += "\t\toifname \"tun*\" accept\n";
    // Invalid entries are skipped rather than written, so one bad address cannot make nft reject
    // the whole script.
    for (const KillSwitchAddress& server : allowed) {
        if (!isIpAddress(server.address) || !isPort(server.port) ||
            (server.protocol != "udp" && server.protocol != "tcp"))
            continue;
        const char* family = server.address.find(':') == std::string::npos ? "ip" : "ip6";
        text += "\t\t" + std::string(family) + " daddr " + server.address + " " + server.protocol +
                " dport " + server.port + " accept\n";
    }
    text += "\t\ticmpv6 type { nd-neighbor-solicit, nd-neighbor-advert, nd-router-solicit } accept\n";
    text += "\t}\n";
    text += "\tchain input {\n";
    text += "\t\ttype filter hook input priority filter; policy drop;\n";
    text += "\t\tiifname \"lo\" accept\n";
    text += "\t\tiifname \"tun*\" accept\n";
    // Replies to connections let out come back in through connection tracking.
    text += "\t\tct state established,related accept\n";
    text += "\t\ticmpv6 type { nd-neighbor-solicit, nd-neighbor-advert, nd-router-advert } accept\n";
    text += "\t}\n";
    text += "}\n";
    return text;
}

std::string killSwitchRemoval() {
    const std::string table = std::string(kKillSwitchFamily) + " " + kKillSwitchTable;
    // The same declare-then-delete pair as the ruleset's start, so it succeeds whether or not the
    // table exists.
    return "table " + table + "\ndelete table " + table + "\n";
}

std::string killSwitchPfRules(const std::vector<KillSwitchAddress>& allowed) {
    // The sixteen tunnel interfaces are written out as one pf list, "{ utun0 utun1 ... utun15 }".
    std::string tunnels = "{";
    for (int i = 0; i < 16; ++i)
        tunnels += " utun" + std::to_string(i);
    tunnels += " }";
    std::string text;
    // pf uses the last matching rule unless a rule is quick, so the blocks come first and every
    // pass after them is quick.
    text += "block drop out all\n";
    text += "block drop in all\n";
    text += "pass quick on lo0 all\n";
    text += "pass quick on " + tunnels + " all\n";
    for (const KillSwitchAddress& server : allowed) {
        if (!isIpAddress(server.address) || !isPort(server.port) ||
            (server.protocol != "udp" && server.protocol != "tcp"))
            continue;
        // keep state lets the replies of an allowed connection back in despite "block drop in
        // all".
        text += "pass out quick proto " + server.protocol + " to " + server.address + " port " + server.port +
                " keep state\n";
    }
    text += "pass quick inet6 proto ipv6-icmp icmp6-type { neighbrsol, neighbradv, routersol, routeradv }\n";
    return text;
}
