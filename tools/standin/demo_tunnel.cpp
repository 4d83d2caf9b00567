/*
 * Reads two OpenVPN profiles and a credentials file once. It then rewrites a copy of the server
 * catalogue so that each OpenVPN entry carries the matching profile, the test server's address and
 * those credentials.
 */
#include "demo_tunnel.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Returns the whole file as bytes, unchanged.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

DemoTunnel DemoTunnel::load(const std::string& udpFile, const std::string& tcpFile,
                            const std::string& credentialsFile, const std::string& serverAddress) {
    DemoTunnel tunnel;
    tunnel.udpProfile = readFile(udpFile);
    tunnel.tcpProfile = readFile(tcpFile);
    std::istringstream credentials(readFile(credentialsFile));
    // A missing line leaves the name or password empty rather than failing.
    std::getline(credentials, tunnel.username);
    std::getline(credentials, tunnel.password);
    tunnel.serverAddress = serverAddress;
    return tunnel;
}

// Works on its own copy of the catalogue; entries without a string "server_type", and servers of
// other types, pass through unchanged.
Json DemoTunnel::route(Json servers) const {
    for (Json& server : servers) {
        if (!server.is_object() || !server.contains("server_type") || !server["server_type"].is_string())
            continue;
        const std::string type = server["server_type"].get<std::string>();
        if (type != "Open VPN (UDP)" && type != "Open VPN (TCP)")
            continue;
        // The type must match exactly: "Open VPN (TCP)" gets the TCP profile and "Open VPN (UDP)"
        // gets the UDP one.
        server["server_address"] = type == "Open VPN (TCP)" ? tcpProfile : udpProfile;
        server["server_ip"] = serverAddress;
        server["username"] = username;
        server["password"] = password;
    }
    return servers;
}
