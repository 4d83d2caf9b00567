// Decoding a catalogue reply of 10,000 servers into server records: time and peak memory.
#include "helpers/json_array_elements.h"
#include "models/vpn.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <sys/resource.h>

namespace {

QByteArray catalogue(int servers) {
    const char* profile = "client\\ndev tun\\nproto udp\\nremote 198.18.0.1 1194\\nresolv-retry infinite\\nnobind\\n"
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

} // namespace

int main() {
    const QByteArray body = catalogue(10000);
    const long before = peakRssKb();
    // As the service client does it: the list split into elements, each parsed and read on its own.
    QElapsedTimer timer;
    timer.start();
    qint64 parseNs = 0;
    VpnList servers;
    for (const auto& [offset, length] : jsonArrayElements(body)) {
        QElapsedTimer parse;
        parse.start();
        const Json item = Json::parse(body.constData() + offset, body.constData() + offset + length);
        parseNs += parse.nsecsElapsed();
        servers.append(Vpn::fromJson(item));
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("catalogue decode: %lld servers (%.1f MB reply) in %.1f ms (JSON parsing %.1f ms, records %.1f ms); "
                "peak RSS %ld MB (+%ld MB while decoding)\n",
                static_cast<long long>(servers.size()), body.size() / 1e6, ms, parseNs / 1e6, ms - parseNs / 1e6,
                peakRssKb() / 1024, (peakRssKb() - before) / 1024);
    return 0;
}
