// A stand-in for Psiphon tunnel-core's console client: the same command line, notices in the same
// JSON form on standard error, a clean exit on SIGTERM or SIGINT. It opens no socket.
//
//   fake_psiphon_client -config FILE -serverList FILE -dataRootDirectory DIR
//
// FAKE_PSIPHON_SCRIPT chooses what happens once the arguments are checked:
//   connect  (default) Tunnels 1, then BytesTransferred every interval until stopped
//   drop     as connect, but the tunnel drops (Tunnels 0) after two intervals and comes back
//   timeout  no tunnel; EstablishTunnelTimeout after one interval, then Exiting and exit 0
//   fail     an Error notice and exit 1
// FAKE_PSIPHON_INTERVAL_MS sets the interval (1000 by default).
// FAKE_PSIPHON_IGNORE_SIGTERM=1 makes it ignore SIGTERM, as a hung client would.
// Bytes are reported only when the configuration sets "EmitBytesTransferred", as tunnel-core does;
// each report is {"sent":300,"received":1500}.

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onSignal(int signal) {
    stopSignal = signal;
}

std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[40];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03dZ", text, static_cast<int>(millis));
    return withMillis;
}

void notice(const std::string& type, const nlohmann::json& data = nlohmann::json::object()) {
    const nlohmann::json line = {{"data", data}, {"noticeType", type}, {"timestamp", timestamp()}};
    std::fprintf(stderr, "%s\n", line.dump().c_str());
    std::fflush(stderr);
}

int fail(const std::string& message) {
    notice("Error", {{"message", message}});
    return 1;
}

// Sleeps for `interval` unless a stop signal arrives first; true when stopped.
bool sleepOrStop(std::chrono::milliseconds interval) {
    const auto until = std::chrono::steady_clock::now() + interval;
    while (!stopSignal && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return stopSignal != 0;
}

int portOr(const nlohmann::json& config, const char* key, int fallback) {
    const auto found = config.find(key);
    return found != config.end() && found->is_number_integer() && found->get<int>() > 0 ? found->get<int>()
                                                                                        : fallback;
}

} // namespace

int main(int argc, char** argv) {
    std::string configPath, serverListPath, dataRoot;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "-config")
            configPath = argv[i + 1];
        else if (flag == "-serverList")
            serverListPath = argv[i + 1];
        else if (flag == "-dataRootDirectory")
            dataRoot = argv[i + 1];
        else
            return fail("unknown flag " + flag);
    }

    nlohmann::json config;
    std::ifstream configFile(configPath);
    if (!configFile)
        return fail("cannot read the config file");
    try {
        config = nlohmann::json::parse(configFile);
    } catch (const nlohmann::json::exception&) {
        return fail("the config file is not JSON");
    }
    if (!config.is_object())
        return fail("the config is not a JSON object");
    if (!std::filesystem::is_regular_file(serverListPath))
        return fail("no server list file");
    if (!std::filesystem::is_directory(dataRoot))
        return fail("the data root directory does not exist");

    std::signal(SIGINT, onSignal);
    if (const char* ignore = std::getenv("FAKE_PSIPHON_IGNORE_SIGTERM"); ignore && std::string(ignore) == "1")
        std::signal(SIGTERM, SIG_IGN);
    else
        std::signal(SIGTERM, onSignal);

    const char* scriptVariable = std::getenv("FAKE_PSIPHON_SCRIPT");
    const std::string script = scriptVariable ? scriptVariable : "connect";
    const char* intervalVariable = std::getenv("FAKE_PSIPHON_INTERVAL_MS");
    const std::chrono::milliseconds interval(intervalVariable ? std::atoi(intervalVariable) : 1000);
    const bool emitBytes = config.value("EmitBytesTransferred", false) == true;

    notice("Info", {{"message", "fake tunnel core starting"}});
    if (script == "fail")
        return fail("controller.Run: cannot start");

    notice("ListeningSocksProxyPort", {{"port", portOr(config, "LocalSocksProxyPort", 1080)}});
    notice("ListeningHttpProxyPort", {{"port", portOr(config, "LocalHttpProxyPort", 8080)}});

    if (script == "timeout") {
        if (!sleepOrStop(interval))
            notice("EstablishTunnelTimeout");
        notice("Exiting");
        return 0;
    }

    bool tunnelUp = true;
    notice("Tunnels", {{"count", 1}});
    for (int tick = 1; !sleepOrStop(interval); ++tick) {
        if (script == "drop" && tick == 3) {
            tunnelUp = false;
            notice("Tunnels", {{"count", 0}});
            continue;
        }
        if (!tunnelUp) {
            tunnelUp = true;
            notice("Tunnels", {{"count", 1}});
        }
        if (emitBytes)
            notice("BytesTransferred", {{"sent", 300}, {"received", 1500}});
    }
    if (tunnelUp)
        notice("Tunnels", {{"count", 0}});
    notice("Exiting");
    return 0;
}
