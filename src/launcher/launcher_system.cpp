/*
 * Holds the launcher's system helpers shared by both platforms: running a program with a fixed
 * environment and optional captured output, reading a bounded file, resolving kill switch
 * endpoints, and the DNS up-script entry point. runSystemProgram and readSmallFile share the 64
 * KiB cap in kMaxOutputBytes. applyTunnelDns checks its input and logs before handing over to the
 * platform's applyTunnelDnsOptions.
 */
#include "launcher_system.h"

#include "tunnel_dns_options.h"

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxOutputBytes = 1 << 16;

// Both ends are close-on-exec so the child never inherits stray pipe ends, which would keep end of
// file from arriving; dup2 in the child clears the flag on the copies it makes for stdin and
// stdout.
bool cloexecPipe(int ends[2]) {
    if (::pipe(ends) != 0)
        return false;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return true;
}

} // namespace

void launcherSay(const std::string& line) {
    std::fprintf(stderr, "corvavpn: %s\n", line.c_str());
    std::fflush(stderr);
}

std::optional<std::string> firstExecutable(std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        if (::access(path, X_OK) == 0)
            return std::string(path);
    }
    return std::nullopt;
}

std::optional<std::string> readSmallFile(const char* path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO; the fstat check then refuses anything but
    // a regular file.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::string content;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        // Reading stops once more than the cap has been gathered, and such a file is then refused;
        // one of exactly 65536 bytes is still returned.
        if (n <= 0 || content.size() > kMaxOutputBytes)
            break;
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (content.size() > kMaxOutputBytes)
        return std::nullopt;
    return content;
}

int runSystemProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input, std::string* output) {
    int in[2];
    int out[2] = {-1, -1};
    if (!cloexecPipe(in))
        return -1;
    if (output && !cloexecPipe(out)) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // /dev/null takes stdout when no output is wanted and stderr when it is, so collected text
        // never mixes with error messages; without output, stderr stays the launcher's own.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(output ? out[1] : null, STDOUT_FILENO);
        if (output)
            ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // A fixed PATH and no other variables, so the program sees nothing of the caller's
        // environment.
        char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char* environment[] = {path, nullptr};
        ::execve(program.c_str(), argv.data(), environment);
        ::_exit(127);
    }
    ::close(in[0]);
    // The parent closes its copy of the write end; without this the read loop below would never
    // see end of file.
    if (output)
        ::close(out[1]);
    if (child < 0) {
        ::close(in[1]);
        if (output)
            ::close(out[0]);
        return -1;
    }
    // A program that does not read its input must not stop this one.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    // Writes all of input, retrying on EINTR; an error such as EPIPE from a child that has exited
    // ends the loop.
    for (std::size_t done = 0; done < input.size();) {
        const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(in[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (output) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            // Output is drained to end of file, so the child never blocks on a full pipe, but
            // appending stops once 64 KiB has been kept.
            if (output->size() < kMaxOutputBytes)
                output->append(buffer, std::size_t(n));
        }
        ::close(out[0]);
    }
    int status = 0;
    // waitpid is retried after EINTR; any other error gives -1.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<KillSwitchAddress> killSwitchAddressesOf(const std::vector<KillSwitchEndpoint>& endpoints,
                                                     KillSwitchNames* names) {
    std::vector<KillSwitchAddress> allowed;
    for (const KillSwitchEndpoint& endpoint : endpoints) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // The socket type keeps getaddrinfo from listing each address once per socket type.
        hints.ai_socktype = endpoint.protocol == "tcp" ? SOCK_STREAM : SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(endpoint.host.c_str(), nullptr, &hints, &found) != 0) {
            launcherSay("kill switch: " + endpoint.host + " does not resolve; it is not let through");
            continue;
        }
        for (addrinfo* at = found; at; at = at->ai_next) {
            char address[NI_MAXHOST] = {};
            // NI_NUMERICHOST turns each result back into address text without a reverse lookup.
            if (::getnameinfo(at->ai_addr, at->ai_addrlen, address, sizeof(address), nullptr, 0,
                              NI_NUMERICHOST) != 0)
                continue;
            allowed.push_back({address, endpoint.port, endpoint.protocol});
            // Literal addresses need no rewrite of the profile, so only names go into names;
            // allowed itself may hold an address more than once.
            if (isIpAddress(endpoint.host))
                continue;
            // names is dereferenced for every host name, so it must not be null when any endpoint
            // is a name.
            std::vector<std::string>& known = (*names)[endpoint.host];
            if (std::find(known.begin(), known.end(), address) == known.end())
                known.push_back(address);
        }
        ::freeaddrinfo(found);
    }
    return allowed;
}

int applyTunnelDns(const std::string& device, const std::vector<std::string>& environment) {
    // The interface name is checked before it is passed to any system program as an argument.
    if (!isInterfaceName(device)) {
        launcherSay("DNS: the tunnel's interface name is not usable; the system's DNS is left as it is");
        return 1;
    }
    const TunnelDnsOptions options = tunnelDnsOptionsOf(environment);
    for (const std::string& why : options.ignored)
        launcherSay("DNS: ignored a pushed option: " + why);
    // No pushed server is not a failure: exit code 0 lets OpenVPN go on with the system's DNS.
    if (options.servers.empty()) {
        launcherSay("DNS: the server pushed no DNS server; the system's DNS is left as it is");
        return 0;
    }
    return applyTunnelDnsOptions(device, options);
}
