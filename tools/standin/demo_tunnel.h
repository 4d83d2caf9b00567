#pragma once

#include "reply.h"

#include <string>

// For demos on one machine: every OpenVPN server of the catalogue is pointed at one local test
// server, so that whichever the user picks, the tunnel comes up for real.
struct DemoTunnel {
    std::string udpProfile;
    std::string tcpProfile;
    std::string username;
    std::string password;
    std::string serverAddress;

    // Reads the two profiles and the credentials file (user name, then password, one per line);
    // throws std::runtime_error when a file cannot be read.
    static DemoTunnel load(const std::string& udpFile, const std::string& tcpFile,
                           const std::string& credentialsFile, const std::string& serverAddress);

    // The catalogue with the profile, address and credentials of each OpenVPN server replaced.
    Json route(Json servers) const;
};
