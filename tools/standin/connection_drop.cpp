/*
 * Finds the socket of one accepted connection by scanning descriptor numbers below the open-file
 * limit and matching its peer and local ports. When it finds a match, it shuts that socket down in
 * both directions.
 */
#include "connection_drop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace {

// Gives the port in host byte order, or -1 for any other family, such as a Unix socket, so such a
// descriptor never matches.
int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

} // namespace

bool dropConnection(int localPort, int remotePort) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // An unlimited or very large soft limit is capped at 65536 to bound the scan.
    const int highest =
        limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 65536 ? 65536 : int(limit.rlim_cur);
    for (int descriptor = 0; descriptor < highest; ++descriptor) {
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        // Closed descriptors, files and unconnected sockets fail one of these calls and are
        // skipped.
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
            continue;
        if (portOf(peer) == remotePort && portOf(local) == localPort)
            return shutdown(descriptor, SHUT_RDWR) == 0;
    }
    return false;
}
