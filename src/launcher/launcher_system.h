#pragma once

// The launcher's steps that change the system, as root: run a system program by absolute path,
// point name resolution at the tunnel's DNS servers and back, and the kill switch's table.
// Each writes one diagnostic line per decision to standard error (OpenVPN's log).

#include <optional>
#include <string>
#include <vector>

// Runs `program` (an absolute path) with `arguments`, `input` on its standard input and a fixed
// environment; its exit code, or -1 when it could not run or was ended by a signal. With `output`,
// its standard output is collected there and its standard error dropped.
int runSystemProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input = std::string(), std::string* output = nullptr);

// The up script: applies the DNS options in `environment` for `device`. Returns the exit code
// for OpenVPN: 0 also when nothing was pushed or the system has no place for them.
int applyTunnelDns(const std::string& device, const std::vector<std::string>& environment);

// /etc/resolv.conf as it is before OpenVPN starts, to put back after it ends.
struct ResolverSnapshot {
    std::optional<std::string> content; // nothing when it could not be read
};
ResolverSnapshot takeResolverSnapshot();
// Puts the snapshot back when the file is still the one the up script wrote.
void restoreResolver(const ResolverSnapshot& snapshot);

// The kill switch's table for this profile; false (with a line saying why) when it could not be
// set up.
bool killSwitchOn(const std::string& profile);
bool killSwitchOff();
bool killSwitchPresent();
