#include "launcher_system.h"

#include "kill_switch_rules.h"
#include "tunnel_dns_options.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kResolvConf = "/etc/resolv.conf";
constexpr std::size_t kMaxResolvConfBytes = 1 << 16;

void say(const std::string& line) {
    std::fprintf(stderr, "corvavpn: %s\n", line.c_str());
    std::fflush(stderr);
}

std::optional<std::string> firstExisting(std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        if (::access(path, X_OK) == 0)
            return std::string(path);
    }
    return std::nullopt;
}

std::optional<std::string> readSmallFile(const char* path) {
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
        if (n <= 0 || content.size() > kMaxResolvConfBytes)
            break;
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (content.size() > kMaxResolvConfBytes)
        return std::nullopt;
    return content;
}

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
    return stub && firstExisting({"/usr/bin/resolvectl", "/bin/resolvectl"}).has_value();
}

std::optional<std::string> nftPath() {
    return firstExisting({"/usr/sbin/nft", "/sbin/nft"});
}

} // namespace

int runSystemProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input, std::string* output) {
    int in[2];
    int out[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0)
        return -1;
    if (output && ::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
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
        char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        char* environment[] = {path, nullptr};
        ::execve(program.c_str(), argv.data(), environment);
        ::_exit(127);
    }
    ::close(in[0]);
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
            if (output->size() < kMaxResolvConfBytes)
                output->append(buffer, std::size_t(n));
        }
        ::close(out[0]);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int applyTunnelDns(const std::string& device, const std::vector<std::string>& environment) {
    if (!isInterfaceName(device)) {
        say("DNS: the tunnel's interface name is not usable; the system's DNS is left as it is");
        return 1;
    }
    const TunnelDnsOptions options = tunnelDnsOptionsOf(environment);
    for (const std::string& why : options.ignored)
        say("DNS: ignored a pushed option: " + why);
    if (options.servers.empty()) {
        say("DNS: the server pushed no DNS server; the system's DNS is left as it is");
        return 0;
    }
    std::string list;
    for (const std::string& server : options.servers)
        list += (list.empty() ? "" : " ") + server;

    const std::optional<std::string> current = readSmallFile(kResolvConf);
    if (resolvedInCharge(current)) {
        const std::string resolvectl = *firstExisting({"/usr/bin/resolvectl", "/bin/resolvectl"});
        std::vector<std::string> dns = {"dns", device};
        dns.insert(dns.end(), options.servers.begin(), options.servers.end());
        // "~." makes the tunnel the route for every name, not only for its own domains.
        std::vector<std::string> domains = {"domain", device, "~."};
        domains.insert(domains.end(), options.domains.begin(), options.domains.end());
        const bool applied = runSystemProgram(resolvectl, dns) == 0 &&
                             runSystemProgram(resolvectl, domains) == 0 &&
                             runSystemProgram(resolvectl, {"default-route", device, "yes"}) == 0;
        say(applied ? "DNS: " + list + " on " + device + " through systemd-resolved"
                    : "DNS: systemd-resolved did not take " + list + " for " + device);
        return applied ? 0 : 1;
    }
    if (!current) {
        say(std::string("DNS: ") + kResolvConf + " cannot be read; the system's DNS is left as it is");
        return 1;
    }
    if (!writeInPlace(kResolvConf, tunnelResolvConf(device, options))) {
        say(std::string("DNS: cannot write ") + kResolvConf + ": " + std::strerror(errno));
        return 1;
    }
    say("DNS: " + list + " on " + device + " in " + kResolvConf);
    return 0;
}

ResolverSnapshot takeResolverSnapshot() {
    return {readSmallFile(kResolvConf)};
}

void restoreResolver(const ResolverSnapshot& snapshot) {
    const std::optional<std::string> current = readSmallFile(kResolvConf);
    // systemd-resolved forgets a link's servers with the link; another program's file stays.
    if (!snapshot.content || !current || !isTunnelResolvConf(*current) || *current == *snapshot.content)
        return;
    if (writeInPlace(kResolvConf, *snapshot.content))
        say(std::string("DNS: ") + kResolvConf + " is back as it was");
    else
        say(std::string("DNS: cannot put back ") + kResolvConf + ": " + std::strerror(errno));
}

bool killSwitchOn(const std::string& profile) {
    const std::optional<std::string> nft = nftPath();
    if (!nft) {
        say("kill switch: nft is not installed");
        return false;
    }
    const std::vector<KillSwitchEndpoint> endpoints = killSwitchEndpointsOf(profile);
    bool anyName = false;
    for (const KillSwitchEndpoint& endpoint : endpoints)
        anyName = anyName || !isIpAddress(endpoint.host);
    // A table left by an earlier tunnel would keep the server's name from resolving.
    if (anyName)
        killSwitchOff();
    std::vector<KillSwitchAddress> allowed;
    for (const KillSwitchEndpoint& endpoint : endpoints) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = endpoint.protocol == "tcp" ? SOCK_STREAM : SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(endpoint.host.c_str(), nullptr, &hints, &found) != 0) {
            say("kill switch: " + endpoint.host + " does not resolve; it is not let through");
            continue;
        }
        for (addrinfo* at = found; at; at = at->ai_next) {
            char address[NI_MAXHOST] = {};
            if (::getnameinfo(at->ai_addr, at->ai_addrlen, address, sizeof(address), nullptr, 0,
                              NI_NUMERICHOST) == 0)
                allowed.push_back({address, endpoint.port, endpoint.protocol});
        }
        ::freeaddrinfo(found);
    }
    if (allowed.empty()) {
        say("kill switch: the profile names no server that can be let through");
        return false;
    }
    if (runSystemProgram(*nft, {"-f", "-"}, killSwitchRuleset(allowed)) != 0) {
        say("kill switch: nft refused the table");
        return false;
    }
    say("kill switch: on; traffic leaves only through the tunnel");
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
