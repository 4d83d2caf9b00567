#pragma once

// The launcher's steps that change the system, as root: run a system program by absolute path,
// point name resolution at the tunnel's DNS servers and back, and the kill switch's table.
// Each writes one diagnostic line per decision to standard error (OpenVPN's log). The common
// part is launcher_system.cpp; the system's own steps are in launcher_system_linux.cpp and
// launcher_system_macos.cpp.

#include "kill_switch_rules.h"
#include "tunnel_dns_options.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// One diagnostic line, "corvavpn: ..." on standard error.
void launcherSay(const std::string& line);
// The first of `paths` that exists and may be run.
std::optional<std::string> firstExecutable(std::initializer_list<const char*> paths);
// A regular file of at most 64 KiB.
std::optional<std::string> readSmallFile(const char* path);
// The addresses the kill switch lets through for `endpoints`; names are resolved here (into
// `names`), and one that does not resolve is left out with a diagnostic line.
std::vector<KillSwitchAddress> killSwitchAddressesOf(const std::vector<KillSwitchEndpoint>& endpoints,
                                                     KillSwitchNames* names);

// Runs `program` (an absolute path) with `arguments`, `input` on its standard input and a fixed
// environment; its exit code, or -1 when it could not run or was ended by a signal. With `output`,
// its standard output is collected there and its standard error dropped.
int runSystemProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input = std::string(), std::string* output = nullptr);

// The up script: applies the DNS options in `environment` for `device`. Returns the exit code
// for OpenVPN: 0 also when nothing was pushed or the system has no place for them.
int applyTunnelDns(const std::string& device, const std::vector<std::string>& environment);
// The system's own step of applyTunnelDns: points name resolution for `device` at the servers
// (at least one) and domains of `options`.
int applyTunnelDnsOptions(const std::string& device, const TunnelDnsOptions& options);

// The system's resolver setting before OpenVPN starts, to put back after it ends: the content
// of /etc/resolv.conf (Linux); nothing on macOS, where the helper's own entry is removed.
struct ResolverSnapshot {
    std::optional<std::string> content; // nothing when it could not be read
};
ResolverSnapshot takeResolverSnapshot();
// Puts the snapshot back when the system still resolves as the up script set it.
void restoreResolver(const ResolverSnapshot& snapshot);

// The kill switch's table for this profile; false (with a line saying why) when it could not be
// set up. `runProfile` gets the profile OpenVPN is to run: its server names replaced by the
// addresses let through.
bool killSwitchOn(const std::string& profile, std::string* runProfile);
bool killSwitchOff();
bool killSwitchPresent();
