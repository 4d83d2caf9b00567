// corva-standin: a local stand-in of the product's web service, for tests, demos and development.

#include "demo_tunnel.h"
#include "service_data.h"
#include "standin_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Holds the command-line settings, which parse() fills in over the defaults.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string dataDirectory = CORVA_STANDIN_DEFAULT_DATA;
    bool exitOnStdinClose = false;
    std::vector<std::string> scenarios;
    // Demo: route every OpenVPN server of the catalogue to one local test server.
    std::string tunnelUdp, tunnelTcp, tunnelCredentials, tunnelServer;
};

const char* kUsage =
    "Usage: corva-standin [--host ADDRESS] [--port PORT] [--data DIR] [--scenario NAME]...\n"
    "                     [--exit-on-stdin-close]\n"
    "  --host ADDRESS          address to listen on (default 127.0.0.1)\n"
    "  --port PORT             port to listen on; 0 picks a free one (default 8765)\n"
    "  --data DIR              directory of the service's documents, pages and media\n"
    "  --scenario NAME         serve the documents of DIR/scenarios/NAME instead of the\n"
    "                          default ones (repeatable; later ones win)\n"
    "  --exit-on-stdin-close   stop when standard input closes (the parent process ended)\n"
    "  --tunnel-udp FILE --tunnel-tcp FILE --tunnel-credentials FILE --tunnel-server ADDRESS\n"
    "                          demo: every OpenVPN server of the catalogue leads to this one\n"
    "                          test server (profiles, credentials file: user, then password)\n"
    "Prints \"listening on http://ADDRESS:PORT\" on standard output once it accepts connections;\n"
    "logs one line per request, and every problem, on standard error.\n";

// Each option that takes a value consumes the next argument. Such an option given last without its
// value, or any unknown argument, makes parse fail, and main then prints the usage and exits with
// 2.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (arg == "--port" && hasValue) {
            char* end = nullptr;
            // The whole argument must be a decimal from 0 to 65535, so "80x" and "70000" are
            // refused.
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return false;
            options.port = int(port);
        } else if (arg == "--data" && hasValue) {
            options.dataDirectory = argv[++i];
        } else if (arg == "--scenario" && hasValue) {
            options.scenarios.emplace_back(argv[++i]);
        } else if (arg == "--tunnel-udp" && hasValue) {
            options.tunnelUdp = argv[++i];
        } else if (arg == "--tunnel-tcp" && hasValue) {
            options.tunnelTcp = argv[++i];
        } else if (arg == "--tunnel-credentials" && hasValue) {
            options.tunnelCredentials = argv[++i];
        } else if (arg == "--tunnel-server" && hasValue) {
            options.tunnelServer = argv[++i];
        } else if (arg == "--exit-on-stdin-close") {
            options.exitOnStdinClose = true;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // SIGINT and SIGTERM are taken by one thread with sigwait; the mask is set before any other
    // thread exists so that every worker inherits it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a connection the client has closed returns an error instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        ServiceData data(options.dataDirectory);
        // Scenarios are applied in the order given, so a later one overrides an earlier one.
        for (const std::string& scenario : options.scenarios)
            data.applyScenario(scenario, true);
        // The tunnel is set up only when --tunnel-udp is given; the other files must then be
        // readable, or load throws and the catch below exits with 1.
        if (!options.tunnelUdp.empty()) {
            const DemoTunnel tunnel = DemoTunnel::load(options.tunnelUdp, options.tunnelTcp,
                                                       options.tunnelCredentials, options.tunnelServer);
            // The catalogue is parsed, rerouted and written back indented by two spaces; a
            // catalogue that is not valid JSON throws here.
            data.replace("servers", tunnel.route(Json::parse(data.text("servers", ""))).dump(2));
        }
        StandinServer server{std::move(data)};
        // bind gives the port actually bound, so with --port 0 the printed address names the port
        // that was picked; zero or less means failure.
        const int port = server.bind(options.host, options.port);
        if (port <= 0) {
            std::fprintf(stderr, "corva-standin: cannot listen on %s:%d\n", options.host.c_str(),
                         options.port);
            return 1;
        }

        // The thread captures the server by reference. Because these signals are blocked in every
        // thread, sigwait returns here once SIGINT or SIGTERM arrives, and the server is then
        // asked to stop.
        std::thread([&server, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        }).detach();
        if (options.exitOnStdinClose) {
            std::thread([&server] {
                char buffer[256];
                // read gives 0 at end of input and -1 on error; either one ends the loop and stops
                // the server.
                while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                server.stop();
            }).detach();
        }

        // Flushed at once, so a parent reading standard output learns the port as soon as binding
        // succeeds.
        std::printf("listening on http://%s:%d\n", options.host.c_str(), port);
        std::fflush(stdout);
        const bool served = server.serve();
        // The watcher threads still refer to the server: leave without destroying it.
        std::fflush(stdout);
        // std::_Exit runs no destructors and flushes no stdio buffers, hence the flush just before
        // it.
        std::_Exit(served ? 0 : 1);
    } catch (const std::exception& error) {
        // Errors from loading data, scenarios or tunnel files end here with status 1.
        std::fprintf(stderr, "corva-standin: %s\n", error.what());
        return 1;
    }
}
