// Where the system's names are resolved, as the connection report tells it.
#include "helpers/dns_report.h"
#include "helpers/translations.h"

#include <QTest>

Q_DECLARE_METATYPE(DnsReport)

namespace {

// A resolv.conf whose only nameserver is the local systemd-resolved stub at 127.0.0.53.
const QString kResolvedStub = QStringLiteral("nameserver 127.0.0.53\noptions edns0 trust-ad\nsearch .\n");

// `resolvectl status` with the LAN's link and, while connected, the tunnel's.
const QString kResolvedConnected = QStringLiteral(R"(Global
         Protocols: +LLMNR +mDNS -DNSOverTLS DNSSEC=no/unsupported
  resolv.conf mode: stub

Link 2 (enp0s3)
    Current Scopes: DNS
         Protocols: +DefaultRoute +LLMNR -mDNS -DNSOverTLS DNSSEC=no/unsupported
Current DNS Server: 192.168.1.1
       DNS Servers: 192.168.1.1
        DNS Domain: ~. home.lan

Link 5 (tun0)
    Current Scopes: DNS
         Protocols: +DefaultRoute +LLMNR -mDNS -DNSOverTLS DNSSEC=no/unsupported
Current DNS Server: 10.8.0.1
       DNS Servers: 10.8.0.1
                    10.8.0.2
        DNS Domain: ~. corp.example
)");

const QString kResolvedPlain = QStringLiteral(R"(Global
       Protocols: +LLMNR +mDNS -DNSOverTLS DNSSEC=no/unsupported
resolv.conf mode: stub

Link 2 (enp0s3)
  Current Scopes: DNS
       Protocols: +DefaultRoute +LLMNR -mDNS -DNSOverTLS DNSSEC=no/unsupported
     DNS Servers: 192.168.1.1#gateway.home.lan
)");

QList<TunnelInterface> tun0() {
    return {{QStringLiteral("tun0"), {{QHostAddress(QStringLiteral("10.8.0.6")), 24}}}};
}

} // namespace

class TestDnsReport : public QObject {
    Q_OBJECT

private slots:
    void resolverAndPlace_data() {
        QTest::addColumn<QString>("resolvConf");
        QTest::addColumn<QString>("resolvectl");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inside");

        QTest::newRow("file, LAN resolver") << "# generated\nnameserver 192.168.1.1\nnameserver 1.1.1.1\n"
                                            << "" << false << "192.168.1.1" << false;
        QTest::newRow("file, LAN resolver while connected") << "nameserver 192.168.1.1\n"
                                                            << "" << true << "192.168.1.1" << false;
        QTest::newRow("file written for the tunnel") << "# CORVA\nnameserver 10.8.0.1\nsearch corp.example\n"
                                                     << "" << true << "10.8.0.1" << true;
        QTest::newRow("tunnel address after the tunnel is gone") << "nameserver 10.8.0.1\n"
                                                                 << "" << false << "10.8.0.1" << false;
        QTest::newRow("IPv6 LAN resolver") << "nameserver fd00::1\nnameserver 10.8.0.1\n"
                                           << "" << true << "fd00::1" << false;
        // With no nameserver line at all, the address is empty and not inside.
        QTest::newRow("no resolver") << "search example\n"
                                     << "" << false << "" << false;
        QTest::newRow("resolved, tunnel link takes every name")
            << kResolvedStub << kResolvedConnected << true << "10.8.0.1" << true;
        QTest::newRow("resolved, only the LAN")
            << kResolvedStub << kResolvedPlain << false << "192.168.1.1" << false;
        QTest::newRow("resolved without its status") << kResolvedStub << "" << false << "127.0.0.53" << false;
    }
    void resolverAndPlace() {
        QFETCH(QString, resolvConf);
        QFETCH(QString, resolvectl);
        QFETCH(bool, connected);
        QFETCH(QString, address);
        QFETCH(bool, inside);
        const DnsReport report =
            dnsReportOf(resolvConf, resolvectl, connected ? tun0() : QList<TunnelInterface>());
        QCOMPARE(report.address, address);
        QCOMPARE(report.insideTunnel, inside);
    }

    void rowTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<DnsReport>("report");
        QTest::addColumn<QString>("value");
        // The value is the address followed by a place phrase in the chosen language; an empty
        // report gives one fixed sentence in place of both.
        QTest::newRow("en inside") << "en" << DnsReport{"10.8.0.1", true} << "10.8.0.1 — inside the tunnel";
        QTest::newRow("en outside") << "en" << DnsReport{"192.168.1.1", false}
                                    << "192.168.1.1 — outside the tunnel";
        QTest::newRow("zh inside") << "zh" << DnsReport{"10.8.0.1", true} << "10.8.0.1 — 在隧道内";
        QTest::newRow("zh outside") << "zh" << DnsReport{"192.168.1.1", false} << "192.168.1.1 — 在隧道外";
        QTest::newRow("en none") << "en" << DnsReport{} << "No DNS server found";
    }
    void rowTexts() {
        QFETCH(QString, language);
        QFETCH(DnsReport, report);
        QFETCH(QString, value);
        AppTranslations::setLocale(language);
        // The row is built before the locale is reset, so it keeps the row's language; the label
        // stays dns in every language.
        const NetworkData row = dnsRow(report);
        AppTranslations::setLocale(std::nullopt);
        QCOMPARE(row.label, QStringLiteral("dns"));
        QCOMPARE(row.value, value);
    }
};

QTEST_GUILESS_MAIN(TestDnsReport)
#include "tst_dns_report.moc"
