// The privileged launcher: the only program the sudoers rule lets the user run as root. It starts
// the real OpenVPN beside it with exactly the options the client uses, a profile that the caller
// owns and that passes the client's allow-list, and a log file opened as the caller. It stays as
// OpenVPN's parent and puts the system's DNS back however OpenVPN ends; with the kill switch it
// sets up the firewall table first. Installed a second time as the DNS helper (the up script
// OpenVPN runs as root), it points the system's name resolution at the tunnel's DNS servers.
#include "launcher_system.h"
#include "openvpn_launcher_layout.h"
#include "openvpn_profile_rules.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace {

constexpr std::size_t kMaxProfileBytes = 1 << 20;
constexpr const char* kManagementHost = "127.0.0.1";
constexpr const char* kManagementPort = "15768";
constexpr const char* kFixedPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

[[noreturn]] void refuse(std::string why) {
    // One line, whatever a path in it holds.
    for (char& c : why) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    }
    std::fprintf(stderr, "corvavpn openvpn launcher: refused: %s\n", why.c_str());
    std::exit(2);
}

std::string executablePath() {
    char path[PATH_MAX] = {};
#ifdef __APPLE__
    char raw[PATH_MAX] = {};
    uint32_t size = sizeof(raw);
    if (_NSGetExecutablePath(raw, &size) != 0 || !realpath(raw, path))
        refuse("cannot find the launcher's own path");
#else
    if (!realpath("/proc/self/exe", path))
        refuse("cannot find the launcher's own path");
#endif
    return path;
}

// Owned by root and writable by nobody else: what a root program may trust.
void requireRootOwned(const std::string& path, bool directory) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        refuse(path + ": " + std::strerror(errno));
    const bool rightType = directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    if (!rightType || info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refuse(path + " is not a root-owned " + (directory ? "directory" : "file") +
               " that only root can write");
}

std::vector<char*> argumentVector(const std::string& real, std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(real.c_str()));
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

[[noreturn]] void runRealOpenvpn(const std::string& real, std::vector<std::string> arguments) {
    std::vector<char*> argv = argumentVector(real, arguments);
    char* environment[] = {const_cast<char*>(kFixedPath), nullptr};
    ::execve(real.c_str(), argv.data(), environment);
    refuse(real + ": " + std::strerror(errno));
}

uid_t callerUid() {
    if (::getuid() != 0 || ::geteuid() != 0)
        refuse("not running as root through sudo");
    const char* text = std::getenv("SUDO_UID");
    if (!text || !*text)
        refuse("SUDO_UID is missing: run through sudo");
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || text[0] < '0' || text[0] > '9' || value > UINT_MAX - 1)
        refuse("SUDO_UID is not a user id");
    return static_cast<uid_t>(value);
}

gid_t callerGid(uid_t caller) {
    const char* text = std::getenv("SUDO_GID");
    if (text && *text >= '0' && *text <= '9') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (*end == '\0' && value < UINT_MAX)
            return static_cast<gid_t>(value);
    }
    const passwd* account = ::getpwuid(caller);
    if (!account)
        refuse("the calling user is unknown");
    return account->pw_gid;
}

// The profile directory the client made: absolute, "corvavpn_" and six letters or digits.
bool isProfileDirectory(const std::string& directory) {
    if (directory.empty() || directory.front() != '/' || directory.find("/../") != std::string::npos ||
        directory.find("/./") != std::string::npos)
        return false;
    const std::string name = directory.substr(directory.rfind('/') + 1);
    const std::string prefix = kProfileDirectoryPrefix;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The client's argument list, exactly, optionally followed by the kill switch; the profile
// directory it names.
std::string profileDirectoryOf(int argc, char** argv, bool* killSwitch) {
    const std::string config = argc > 2 ? argv[2] : "";
    const std::string suffix = std::string("/") + kProfileFileName;
    if (config.size() <= suffix.size() ||
        config.compare(config.size() - suffix.size(), suffix.size(), suffix) != 0)
        refuse("--config must name " + suffix.substr(1) + " in a profile directory");
    const std::string directory = config.substr(0, config.size() - suffix.size());
    if (!isProfileDirectory(directory))
        refuse("--config must name " + suffix.substr(1) + " in a profile directory");
    const std::vector<std::string> expected = {"--config",
                                               config,
                                               "--script-security",
                                               "1",
                                               "--management",
                                               kManagementHost,
                                               kManagementPort,
                                               "--management-hold",
                                               "--management-query-passwords",
                                               "--verb",
                                               "3",
                                               "--log",
                                               directory + "/" + kOpenvpnLogFileName};
    *killSwitch =
        argc - 1 == int(expected.size()) + 1 && std::strcmp(argv[argc - 1], kKillSwitchArgument) == 0;
    if (argc - 1 != int(expected.size()) + (*killSwitch ? 1 : 0))
        refuse("unexpected arguments");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != argv[i + 1])
            refuse(std::string("unexpected argument: ") + argv[i + 1]);
    }
    return directory;
}

// Acts as the caller until destroyed, so that the kernel checks the caller's own rights.
class AsCaller {
public:
    AsCaller(uid_t uid, gid_t gid) {
        if (uid == 0)
            return;
        m_active = true;
        if (::setgroups(1, &gid) != 0 || ::setegid(gid) != 0 || ::seteuid(uid) != 0)
            refuse("cannot act as the calling user");
    }
    ~AsCaller() {
        if (!m_active)
            return;
        const gid_t root = 0;
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(1, &root) != 0)
            std::abort();
    }
    AsCaller(const AsCaller&) = delete;
    AsCaller& operator=(const AsCaller&) = delete;

private:
    bool m_active = false;
};

struct CallerFiles {
    std::string profile;
    int log = -1;
};

CallerFiles openCallerFiles(const std::string& directory, uid_t caller, gid_t gid) {
    AsCaller as(caller, gid);
    CallerFiles files;
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        refuse(directory + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(dir, &info) != 0 || info.st_uid != caller || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refuse(directory + " is not the caller's own profile directory");

    const int profile = ::openat(dir, kProfileFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (profile < 0)
        refuse(directory + "/" + kProfileFileName + ": " + std::strerror(errno));
    if (::fstat(profile, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != caller)
        refuse(directory + "/" + kProfileFileName + " is not a regular file of the caller");
    if (info.st_size > off_t(kMaxProfileBytes))
        refuse(directory + "/" + kProfileFileName + " is too large");
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(profile, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            refuse(directory + "/" + kProfileFileName + ": " + std::strerror(errno));
        if (n == 0)
            break;
        files.profile.append(buffer, std::size_t(n));
        if (files.profile.size() > kMaxProfileBytes)
            refuse(directory + "/" + kProfileFileName + " is too large");
    }
    ::close(profile);

    files.log =
        ::openat(dir, kOpenvpnLogFileName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (files.log < 0)
        refuse(directory + "/" + kOpenvpnLogFileName + ": " + std::strerror(errno));
    if (::fstat(files.log, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != caller ||
        info.st_nlink != 1)
        refuse(directory + "/" + kOpenvpnLogFileName + " is not a regular file of the caller");
    ::close(dir);
    return files;
}

// Writes the filtered profile into a new directory only root can write and returns a descriptor
// of it, open for reading and inherited by OpenVPN; the file and its directory are gone at once.
int rootProfileDescriptor(const std::string& profile) {
    char directory[] = "/tmp/corvavpn-launch-XXXXXX";
    if (!::mkdtemp(directory))
        refuse(std::string("cannot create a private directory: ") + std::strerror(errno));
    const std::string path = std::string(directory) + "/" + kProfileFileName;
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = out >= 0;
    for (std::size_t done = 0; written && done < profile.size();) {
        const ssize_t n = ::write(out, profile.data() + done, profile.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? std::size_t(n) : 0;
    }
    const int in = written ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW) : -1;
    if (out >= 0)
        ::close(out);
    ::unlink(path.c_str());
    ::rmdir(directory);
    if (in < 0)
        refuse("cannot write the filtered profile");
    return in;
}

pid_t g_openvpn = 0;

void forwardSignal(int signal) {
    if (g_openvpn > 0)
        ::kill(g_openvpn, signal);
}

// Starts OpenVPN as a child, passes on the signals that sudo relays, waits for it, then puts the
// resolver file back: a killed OpenVPN runs no script of its own.
[[noreturn]] void superviseOpenvpn(const std::string& real, std::vector<std::string> arguments,
                                   int profileDescriptor) {
#ifdef __linux__
    ::prctl(PR_SET_NAME, kGuardProcessName, 0, 0, 0);
#endif
    const ResolverSnapshot resolver = takeResolverSnapshot();
    const int forwarded[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGQUIT};
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : forwarded)
        sigaddset(&blocked, signal);
    // Held back until the child's id is known, so that none is lost in between.
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    std::vector<char*> argv = argumentVector(real, arguments);
    char* environment[] = {const_cast<char*>(kFixedPath), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        // Its own process group: a terminal's signals reach it once, through this parent.
        ::setpgid(0, 0);
        ::execve(real.c_str(), argv.data(), environment);
        std::fprintf(stderr, "corvavpn openvpn launcher: %s: %s\n", real.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    if (child < 0)
        refuse(std::string("cannot start OpenVPN: ") + std::strerror(errno));
    ::close(profileDescriptor);
    g_openvpn = child;
    struct sigaction forward {};
    forward.sa_handler = forwardSignal;
    sigemptyset(&forward.sa_mask);
    for (const int signal : forwarded)
        ::sigaction(signal, &forward, nullptr);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    restoreResolver(resolver);
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// OpenVPN's up script: "<device> <mtu> ..." with the pushed options in the environment.
int dnsHelperMain(int argc, char** argv, char** environment) {
    if (::geteuid() != 0)
        refuse("the DNS helper runs only as OpenVPN's script");
    const char* scriptType = std::getenv("script_type");
    if (!scriptType || std::strcmp(scriptType, "up") != 0)
        return 0;
    std::vector<std::string> entries;
    for (char** entry = environment; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    const char* device = std::getenv("dev");
    return applyTunnelDns(device ? device : (argc > 1 ? argv[1] : ""), entries);
}

} // namespace

int main(int argc, char** argv, char** environment) {
    const std::string self = executablePath();
    if (self.substr(self.rfind('/') + 1) == kDnsHelperName)
        return dnsHelperMain(argc, argv, environment);

    const uid_t caller = callerUid();
    const std::string launcher = self;
    const std::string directory = launcher.substr(0, launcher.rfind('/'));
    const std::string real = directory + "/" + kRealOpenvpnName;
    requireRootOwned(directory.empty() ? "/" : directory, true);
    requireRootOwned(launcher, false);
    requireRootOwned(real, false);
    const std::string dnsHelper = directory + "/" + kDnsHelperName;

    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        runRealOpenvpn(real, {"--version"});
    if (argc == 2 && std::strcmp(argv[1], kKillSwitchOffArgument) == 0)
        return killSwitchOff() ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], kKillSwitchStatusArgument) == 0) {
        std::puts(killSwitchPresent() ? "on" : "off");
        return 0;
    }

    bool killSwitch = false;
    const std::string profileDirectory = profileDirectoryOf(argc, argv, &killSwitch);
    const CallerFiles files = openCallerFiles(profileDirectory, caller, callerGid(caller));
    const OpenvpnProfileRulesResult filtered = filterOpenvpnProfileBytes(files.profile);
    if (!filtered.accepted()) {
        std::string reasons;
        for (const std::string& reason : filtered.refused)
            reasons += (reasons.empty() ? "" : ", ") + reason;
        refuse("profile refused: " + reasons);
    }
    const bool withDnsHelper = ::access(dnsHelper.c_str(), F_OK) == 0;
    if (withDnsHelper)
        requireRootOwned(dnsHelper, false);

    // OpenVPN logs to its standard output when it has no --log: the caller's file.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(files.log, STDOUT_FILENO) < 0 ||
        ::dup2(files.log, STDERR_FILENO) < 0)
        refuse("cannot set up OpenVPN's output");
    ::close(null);
    ::close(files.log);

    // Before OpenVPN sends anything. Without the switch, a table an earlier tunnel left goes; a
    // system without a usable firewall only gets a line in the log then.
    std::string runProfile = filtered.profile;
    if (killSwitch && !killSwitchOn(filtered.profile, &runProfile))
        refuse("the kill switch's firewall table could not be set up");
    if (!killSwitch && !killSwitchOff())
        launcherSay("kill switch: an earlier table could not be removed");
    const int profile = rootProfileDescriptor(runProfile);

    // After the profile, so that no profile line can change them; the profile's own script
    // directives never pass the filter, so the helper beside the launcher is the only script.
    std::vector<std::string> arguments = {"--config",
                                          "/dev/fd/" + std::to_string(profile),
                                          "--management",
                                          kManagementHost,
                                          kManagementPort,
                                          "--management-hold",
                                          "--management-query-passwords",
                                          "--verb",
                                          "3"};
    if (withDnsHelper)
        arguments.insert(arguments.end(), {"--script-security", "2", "--up", dnsHelper, "--up-restart"});
    else
        arguments.insert(arguments.end(), {"--script-security", "1"});
    superviseOpenvpn(real, arguments, profile);
}
