// Decoding a catalogue reply of 10,000 servers into server records: time and peak memory.
#include "bench_figure.h"

#include "services/server_catalogue_decoder.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

QByteArray catalogue(int servers) {
    const char* profile =
        "client\\ndev tun\\nproto udp\\nremote 198.18.0.1 1194\\nresolv-retry infinite\\nnobind\\n"
        "persist-key\\npersist-tun\\nremote-cert-tls server\\ncipher AES-256-CBC\\nauth SHA256\\n"
        "verb 3\\nauth-user-pass\\n<ca>\\n-----BEGIN CERTIFICATE-----\\nMIIB...\\n"
        "-----END CERTIFICATE-----\\n</ca>\\n";
    QByteArray body = "[";
    for (int i = 0; i < servers; ++i) {
        if (i)
            body += ',';
        body += QString(R"J({"id": %1, "server_ip": "198.18.%2.%3", "server_type": "Open VPN (UDP)",
            "country_names": "Japan Tokyo", "country_code": "JP", "status": 1, "city": "Tokyo",
            "server_address": "%4", "username": "user%1", "password": "pass%1", "remote_id": "",
            "local_id": "", "secret_key": null, "ping": 20, "is_china": 0})J")
                    .arg(i)
                    .arg(i / 250)
                    .arg(i % 250)
                    .arg(QString::fromLatin1(profile))
                    .toUtf8();
    }
    return body + "]";
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One decode as the service client does it: element by element, keeping the OpenVPN servers.
// Returns the time in ms.
double decode(const QByteArray& body, qsizetype& count) {
    QElapsedTimer timer;
    timer.start();
    VpnList servers;
    ServerCatalogueDecoder decoder(
        body, [](const QString& type) { return type.startsWith(QLatin1String("Open VPN")); });
    std::optional<Vpn> server;
    while (decoder.next(server)) {
        if (server)
            servers.append(std::move(*server));
    }
    count = servers.size();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main() {
    const QByteArray body = catalogue(10000);
    const long before = peakRssKb();
    qsizetype count = 0;
    // The first decode also pays for touching fresh memory (page faults, costly on virtual
    // machines); the later ones reuse memory the process already has, as a running client does.
    const double first = decode(body, count);
    const long peakGrowth = peakRssKb() - before;
    std::vector<double> later;
    for (int run = 0; run < 9; ++run)
        later.push_back(decode(body, count));
    std::sort(later.begin(), later.end());
    std::printf(
        "catalogue decode: %lld servers (%.1f MB reply): first %.1f ms, then median %.1f ms over %zu runs; "
        "peak RSS %ld MB (+%ld MB while decoding)\n",
        static_cast<long long>(count), body.size() / 1e6, first, later[later.size() / 2], later.size(),
        peakRssKb() / 1024, peakGrowth / 1024);
    printFigure("catalogue decode of 10000 servers, first", first, "ms");
    printFigure("catalogue decode of 10000 servers, median", later[later.size() / 2], "ms");
    printFigure("catalogue decode, peak RSS growth", peakGrowth / 1024.0, "MB");
    return 0;
}
