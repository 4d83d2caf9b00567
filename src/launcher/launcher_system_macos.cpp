// The launcher's system steps on macOS: a DNS entry of its own in the dynamic store (scutil) and
// a pf anchor under "com.apple/", which the system's pf.conf evaluates.
#include "launcher_system.h"

#include "kill_switch_rules.h"
#include "tunnel_dns_options.h"

namespace {

// Full paths are used for both tools, so which program runs does not depend on the search path.
constexpr const char* kScutil = "/usr/sbin/scutil";
constexpr const char* kPfctl = "/sbin/pfctl";
// The tunnel's resolver, matched for every domain before the network's own.
constexpr const char* kDnsKey = "State:/Network/Service/com.corvavpn/DNS";

// Each pfctl call here (load, flush, list) goes through this one path, so turning the switch on
// and off and checking it all act on the same rule set.
std::string anchor() {
    return std::string("com.apple/") + kKillSwitchPfAnchor;
}

} // namespace

int applyTunnelDnsOptions(const std::string& device, const TunnelDnsOptions& options) {
    std::string script = "d.init\nd.add ServerAddresses *";
    for (const std::string& server : options.servers)
        script += " " + server;
    script += "\n";
    if (!options.domains.empty()) {
        script += "d.add SearchDomains *";
        for (const std::string& domain : options.domains)
            script += " " + domain;
        script += "\n";
    }
    // In scutil's d.add, "*" makes the value an array and "#" makes it a number.
    script += "d.add SupplementalMatchDomains * \"\"\nd.add SupplementalMatchOrder # 1\n";
    script += "d.add InterfaceName " + device + "\n";
    // "set" stores the dictionary under kDnsKey and replaces any entry written there before.
    script += std::string("set ") + kDnsKey + "\n";
    const bool applied = runSystemProgram(kScutil, {}, script) == 0;
    launcherSay(applied ? "DNS: tunnel servers on " + device + " through scutil"
                        : "DNS: scutil did not take the tunnel's servers");
    return applied ? 0 : 1;
}

// Nothing is saved on macOS, because restoring only removes the launcher's own key.
ResolverSnapshot takeResolverSnapshot() {
    return {};
}

// The key is read first, and only an entry that holds ServerAddresses is removed. If the key is
// missing, nothing runs and nothing is logged.
void restoreResolver(const ResolverSnapshot&) {
    std::string shown;
    runSystemProgram(kScutil, {}, std::string("show ") + kDnsKey + "\n", &shown);
    if (shown.find("ServerAddresses") == std::string::npos)
        return;
    if (runSystemProgram(kScutil, {}, std::string("remove ") + kDnsKey + "\n") == 0)
        launcherSay("DNS: the tunnel's entry is removed");
}

// Nothing touches pf when no endpoint of the profile resolves to an address. The rules reach pfctl
// on standard input ("-f -"). runProfile is written only on success.
bool killSwitchOn(const std::string& profile, std::string* runProfile) {
    KillSwitchNames names;
    const std::vector<KillSwitchAddress> allowed =
        killSwitchAddressesOf(killSwitchEndpointsOf(profile), &names);
    if (allowed.empty()) {
        launcherSay("kill switch: the profile names no server that can be let through");
        return false;
    }
    if (runSystemProgram(kPfctl, {"-a", anchor(), "-f", "-"}, killSwitchPfRules(allowed)) != 0) {
        launcherSay("kill switch: pfctl refused the anchor");
        return false;
    }
    // pf may be off; enabling it when it is on already changes nothing.
    std::string ignored;
    runSystemProgram(kPfctl, {"-e"}, {}, &ignored);
    *runProfile = profileWithRemoteAddresses(profile, names);
    launcherSay("kill switch: on; traffic leaves only through the tunnel");
    return true;
}

bool killSwitchOff() {
    std::string ignored;
    // "-F all" empties the anchor. The output is discarded, and success is pfctl's exit status
    // alone.
    return runSystemProgram(kPfctl, {"-a", anchor(), "-F", "all"}, {}, &ignored) == 0;
}

// A failing pfctl and an anchor with no "block" rule both count as off.
bool killSwitchPresent() {
    std::string rules;
    return runSystemProgram(kPfctl, {"-a", anchor(), "-s", "rules"}, {}, &rules) == 0 &&
           rules.find("block") != std::string::npos;
}
