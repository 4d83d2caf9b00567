// The catalogue load of 10,000 servers end to end from the stand-in (request, decode, filter,
// selection): time, peak memory, and the longest stretch the event loop was blocked, measured as
// the largest gap between ticks of a 5 ms timer during the load.
#include "bench_figure.h"

#include "helpers/config.h"
#include "helpers/pref.h"
#include "services/api_services.h"
#include "standin_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

Json catalogue(int servers) {
    // Country code and region name both follow i % 10, so each of the ten regions holds 1,000 of
    // the 10,000 servers.
    const char* codes[] = {"JP", "US", "SG", "DE", "GB", "HK", "CN", "FR", "uk", "CA"};
    Json list = Json::array();
    // Every seventh id (0, 7, 14 …) is WireGuard; the other ids are OpenVPN, UDP when odd and TCP
    // when even.
    for (int i = 0; i < servers; ++i) {
        // Addresses stay distinct up to 62,500 servers, and the +1 keeps the last octet off 0: i =
        // 9999 gives 198.18.39.250.
        const std::string ip = "198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        list.push_back(
            Json{{"id", i},
                 {"server_ip", ip},
                 {"server_type", i % 7 == 0 ? "WireGuard" : (i % 2 ? "Open VPN (UDP)" : "Open VPN (TCP)")},
                 {"country_names", "Region " + std::to_string(i % 10)},
                 {"country_code", codes[i % 10]},
                 {"status", 1},
                 {"city", "City"},
                 {"server_address", "client\ndev tun\nproto udp\nremote " + ip +
                                        " 1194\nnobind\npersist-key\npersist-tun\n"
                                        "remote-cert-tls server\ncipher AES-256-CBC\nauth SHA256\n"
                                        "auth-user-pass\nverb 3\n<ca>\n-----BEGIN CERTIFICATE-----\n"
                                        "MIIBjzCCATWgAwIBAgIUXccdLFn2MyDAUWBIw6BLodbpV+0wCgYIKoZIzj0EAwIw\n"
                                        "-----END CERTIFICATE-----\n</ca>\n"},
                 {"username", "user" + std::to_string(i)},
                 {"password", "pass" + std::to_string(i)},
                 {"ping", 20},
                 {"is_china", 0}});
    }
    return list;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The preference store lives in a temporary directory that is removed when `data` goes out of
    // scope at exit.
    QTemporaryDir data;
    Config::set(Setting::DataDirectory, data.path());
    if (!Pref::initializeStore(data.path()))
        return 1;
    StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "stand-in: %s\n", qPrintable(standIn.errorString()));
        return 1;
    }
    standIn.useAsService();
    standIn.setData("servers", catalogue(10000));

    std::vector<double> loadMs;
    double worstGapMs = 0;
    for (int run = 0; run < 5; ++run) {
        // Each run clears the stored "vpn" entry and builds a fresh APIs, so no run starts with
        // what an earlier run saved under that key.
        Pref::box()->remove("vpn");
        APIs api;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        double longestGap = 0;
        // Each tick records the time since the previous one, so any stretch the event loop spends
        // blocked shows as a gap above 5 ms; a 40 ms blocking step gives a gap near 40 ms.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        ticker.start();
        // waitFor spins an event loop until the load finishes, which is what lets the ticker fire
        // during it.
        QCoro::waitFor(api.loadServers());
        loadMs.push_back(timer.nsecsElapsed() / 1e6);
        ticker.stop();
        worstGapMs = std::max(worstGapMs, longestGap);
        if (api.servers().size() == 0)
            std::fprintf(stderr, "run %d: no servers loaded\n", run);
    }
    // Sorted, so with five runs index 2 is the median and the front and back are the minimum and
    // maximum.
    std::sort(loadMs.begin(), loadMs.end());
    // ru_maxrss is the whole process's peak in kilobytes on Linux (hence / 1024 for MB), so it
    // includes the generated catalogue, not just the loads.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("catalogue load of 10000 servers from the stand-in: median %.1f ms (min %.1f, max %.1f) over "
                "%zu runs; "
                "longest event-loop gap %.1f ms; peak RSS %ld MB\n",
                loadMs[loadMs.size() / 2], loadMs.front(), loadMs.back(), loadMs.size(), worstGapMs,
                usage.ru_maxrss / 1024);
    printFigure("catalogue load of 10000 servers, median", loadMs[loadMs.size() / 2], "ms");
    printFigure("catalogue load, longest event-loop gap", worstGapMs, "ms");
    printFigure("catalogue load, peak RSS", usage.ru_maxrss / 1024.0, "MB");
    return 0;
}
