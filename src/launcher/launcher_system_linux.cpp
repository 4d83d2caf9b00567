// The launcher's system steps on Linux: systemd-resolved or /etc/resolv.conf, and nftables.
#include "launcher_system.h"

#include "kill_switch_rules.h"
#include "tunnel_dns_options.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kResolvConf = "/etc/resolv.conf";

// In place rather than by rename: the file may be a mount point (containers, network namespaces)
// or a link that other programs follow.
bool writeInPlace(const char* path, const std::string& content) {
    const int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? std::size_t(n) : 0;
    }
    return ::close(fd) == 0 && written;
}

// systemd-resolved is in charge when the resolver file sends every query to its stub.
bool resolvedInCharge(const std::optional<std::string>& resolvConf) {
    if (!resolvConf)
        return false;
    const bool stub = resolvConf->find("nameserver 127.0.0.53") != std::string::npos ||
                      resolvConf->find("nameserver 127.0.0.54") != std::string::npos;
    return stub && firstExecutable({"/usr/bin/resolvectl", "/bin/resolvectl"}).has_value();
}

std::optional<std::string> nftPath() {
    return firstExecutable({"/usr/sbin/nft", "/sbin/nft"});
}

} // namespace

int applyTunnelDnsOptions(const std::string& device, const TunnelDnsOptions& options) {
    std::string list;
    for (const std::string& server : options.servers)
        list += (list.empty() ? "" : " ") + server;

    const std::optional<std::string> current = readSmallFile(kResolvConf);
    if (resolvedInCharge(current)) {
        const std::string resolvectl = *firstExecutable({"/usr/bin/resolvectl", "/bin/resolvectl"});
        std::vector<std::string> dns = {"dns", device};
        dns.insert(dns.end(), options.servers.begin(), options.servers.end());
        // "~." makes the tunnel the route for every name, not only for its own domains.
        std::vector<std::string> domains = {"domain", device, "~."};
        domains.insert(domains.end(), options.domains.begin(), options.domains.end());
        const bool applied = runSystemProgram(resolvectl, dns) == 0 &&
                             runSystemProgram(resolvectl, domains) == 0 &&
                             runSystemProgram(resolvectl, {"default-route", device, "yes"}) == 0;
        launcherSay(applied ? "DNS: " + list + " on " + device + " through systemd-resolved"
                            : "DNS: systemd-resolved did not take " + list + " for " + device);
        return applied ? 0 : 1;
    }
    if (!current) {
        launcherSay(std::string("DNS: ") + kResolvConf +
                    " cannot be read; the system's DNS is left as it is");
        return 1;
    }
    if (!writeInPlace(kResolvConf, tunnelResolvConf(device, options))) {
        launcherSay(std::string("DNS: cannot write ") + kResolvConf + ": " + std::strerror(errno));
        return 1;
    }
    launcherSay("DNS: " + list + " on " + device + " in " + kResolvConf);
    return 0;
}

ResolverSnapshot takeResolverSnapshot() {
    // A tunnel that is being stopped (a stale one the client ended just before) puts its file
    // back in a moment; its servers are never what comes back.
    std::optional<std::string> content = readSmallFile(kResolvConf);
    for (int wait = 0; wait < 40 && content && isTunnelResolvConf(*content); ++wait) {
        ::usleep(50 * 1000);
        content = readSmallFile(kResolvConf);
    }
    if (content && isTunnelResolvConf(*content)) {
        launcherSay(std::string("DNS: ") + kResolvConf +
                    " still holds an earlier tunnel's servers; it is not put back");
        return {};
    }
    return {content};
}

void restoreResolver(const ResolverSnapshot& snapshot) {
    const std::optional<std::string> current = readSmallFile(kResolvConf);
    // systemd-resolved forgets a link's servers with the link; another program's file stays.
    if (!snapshot.content || !current || !isTunnelResolvConf(*current) || *current == *snapshot.content)
        return;
    if (writeInPlace(kResolvConf, *snapshot.content))
        launcherSay(std::string("DNS: ") + kResolvConf + " is back as it was");
    else
        launcherSay(std::string("DNS: cannot put back ") + kResolvConf + ": " + std::strerror(errno));
}

bool killSwitchOn(const std::string& profile, std::string* runProfile) {
    const std::optional<std::string> nft = nftPath();
    if (!nft) {
        launcherSay("kill switch: nft is not installed");
        return false;
    }
    const std::vector<KillSwitchEndpoint> endpoints = killSwitchEndpointsOf(profile);
    bool anyName = false;
    for (const KillSwitchEndpoint& endpoint : endpoints)
        anyName = anyName || !isIpAddress(endpoint.host);
    // A table left by an earlier tunnel would keep the server's name from resolving.
    if (anyName)
        killSwitchOff();
    KillSwitchNames names;
    const std::vector<KillSwitchAddress> allowed = killSwitchAddressesOf(endpoints, &names);
    if (allowed.empty()) {
        launcherSay("kill switch: the profile names no server that can be let through");
        return false;
    }
    if (runSystemProgram(*nft, {"-f", "-"}, killSwitchRuleset(allowed)) != 0) {
        launcherSay("kill switch: nft refused the table");
        return false;
    }
    *runProfile = profileWithRemoteAddresses(profile, names);
    launcherSay("kill switch: on; traffic leaves only through the tunnel");
    return true;
}

bool killSwitchOff() {
    const std::optional<std::string> nft = nftPath();
    if (!nft)
        return true;
    return runSystemProgram(*nft, {"-f", "-"}, killSwitchRemoval()) == 0;
}

bool killSwitchPresent() {
    const std::optional<std::string> nft = nftPath();
    std::string listing;
    return nft &&
           runSystemProgram(*nft, {"list", "table", kKillSwitchFamily, kKillSwitchTable}, {}, &listing) == 0;
}
