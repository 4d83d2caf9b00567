// What the root launcher takes from OpenVPN and from the profile: the DNS options handed to the up
// script, the resolver file written from them, and the kill switch's endpoints and table.
#include "kill_switch_rules.h"
#include "tunnel_dns_options.h"

#include <QTest>

namespace {

// Converts the library's std::string vectors into QStringList so QCOMPARE can print both sides
// when a row fails.
QStringList toList(const std::vector<std::string>& values) {
    QStringList list;
    for (const std::string& value : values)
        list << QString::fromStdString(value);
    return list;
}

// Builds the name=value environment list in the form tunnelDnsOptionsOf takes.
std::vector<std::string> toVector(const QStringList& values) {
    std::vector<std::string> vector;
    for (const QString& value : values)
        vector.push_back(value.toStdString());
    return vector;
}

} // namespace

class TestTunnelLeakRules : public QObject {
    Q_OBJECT

private slots:
    void dnsOptionsFromTheEnvironment_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QStringList>("domains");
        QTest::addColumn<QStringList>("ignoredMentions");

        // With no DNS-related variables at all, every list comes back empty and nothing is
        // reported as ignored.
        QTest::newRow("nothing pushed")
            << QStringList{"dev=tun0", "script_type=up"} << QStringList() << QStringList() << QStringList();
        QTest::newRow("servers and a domain, in OpenVPN's order")
            << QStringList{"foreign_option_10=dhcp-option DNS 10.8.0.3",
                           "foreign_option_2=dhcp-option DNS 10.8.0.1",
                           "foreign_option_3=dhcp-option DOMAIN corp.example",
                           "foreign_option_1=dhcp-option DNS6 fd00::53"}
            << QStringList{"fd00::53", "10.8.0.1", "10.8.0.3"} << QStringList{"corp.example"}
            << QStringList();
        // The same address arriving from two foreign options and from a dns_server variable is
        // listed once.
        QTest::newRow("repeats kept once")
            << QStringList{"foreign_option_1=dhcp-option DNS 10.8.0.1",
                           "foreign_option_2=dhcp-option DNS 10.8.0.1", "dns_server_0_address_0=10.8.0.1"}
            << QStringList{"10.8.0.1"} << QStringList() << QStringList();
        // These variables are ordered by server number and then by address number, giving server 0
        // address 0, server 0 address 1, then server 1; dns_server_0_port is not an address and
        // adds nothing.
        QTest::newRow("OpenVPN 2.6 dns options")
            << QStringList{"dns_server_1_address_0=10.9.0.1", "dns_server_0_address_1=2001:db8::1",
                           "dns_server_0_address_0=10.8.0.1", "dns_search_domain_0=a.example",
                           "dns_server_0_port=53"}
            << QStringList{"10.8.0.1", "2001:db8::1", "10.9.0.1"} << QStringList{"a.example"}
            << QStringList();
        QTest::newRow("values that are no address or domain")
            << QStringList{"foreign_option_1=dhcp-option DNS resolver.invalid",
                           "foreign_option_2=dhcp-option DNS 10.8.0.1;rm -rf /",
                           "foreign_option_3=dhcp-option DNS 999.1.1.1",
                           "foreign_option_4=dhcp-option DNS 10.8.0.1 10.8.0.2",
                           "foreign_option_5=dhcp-option DOMAIN bad$(name).example",
                           "foreign_option_6=dhcp-option DNS 10.8.0.9",
                           "dns_server_0_address_0=$(reboot)"}
            << QStringList{"10.8.0.9"} << QStringList()
            << QStringList{"\"resolver.invalid\"", "10.8.0.1;rm -rf /\" does not name one address",
                           "\"999.1.1.1\"",        "10.8.0.1 10.8.0.2\" does not name one address",
                           "bad$(name).example",   "\"$(reboot)\""};
        // Only lower-case names of the exact form foreign_option_N whose value is a DNS, DNS6 or
        // DOMAIN dhcp-option count. NTP options, a non-numeric suffix, a prefixed or upper-case
        // name and route options are passed over without any ignored entry.
        QTest::newRow("other options and names are left alone")
            << QStringList{"foreign_option_1=dhcp-option NTP 10.8.0.1",
                           "foreign_option_x=dhcp-option DNS 10.8.0.1",
                           "my_foreign_option_1=dhcp-option DNS 10.8.0.1", "foreign_option_2=route 10.0.0.0",
                           "FOREIGN_OPTION_3=dhcp-option DNS 10.8.0.1"}
            << QStringList() << QStringList() << QStringList();
    }
    void dnsOptionsFromTheEnvironment() {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, servers);
        QFETCH(QStringList, domains);
        QFETCH(QStringList, ignoredMentions);
        const TunnelDnsOptions options = tunnelDnsOptionsOf(toVector(environment));
        QCOMPARE(toList(options.servers), servers);
        QCOMPARE(toList(options.domains), domains);
        const QStringList ignored = toList(options.ignored);
        // Ignored entries are checked by order and containment rather than exact wording, so the
        // text around each value may change; none may hold a line break.
        QCOMPARE(ignored.size(), ignoredMentions.size());
        for (qsizetype i = 0; i < ignored.size(); ++i) {
            QVERIFY2(ignored.at(i).contains(ignoredMentions.at(i)), qPrintable(ignored.at(i)));
            QVERIFY(!ignored.at(i).contains(QLatin1Char('\n')));
        }
    }

    void resolverFileIsMarked() {
        TunnelDnsOptions options;
        options.servers = {"10.8.0.1", "fd00::53"};
        options.domains = {"corp.example", "corva.test"};
        // The generated text carries a marker ahead of its lines that isTunnelResolvConf
        // recognises, and it ends with one nameserver line per server, in order, then one search
        // line listing every domain.
        const std::string text = tunnelResolvConf("tun0", options);
        QVERIFY(isTunnelResolvConf(text));
        QVERIFY(QByteArray::fromStdString(text).endsWith(
            "\nnameserver 10.8.0.1\nnameserver fd00::53\nsearch corp.example corva.test\n"));
        // An ordinary resolver file and empty text are not taken for the tunnel's own, so only
        // text produced by tunnelResolvConf is recognised.
        QVERIFY(!isTunnelResolvConf("nameserver 192.168.1.1\n"));
        QVERIFY(!isTunnelResolvConf(""));
    }

    void interfaceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("tun0") << "tun0" << true;
        QTest::newRow("utun3") << "utun3" << true;
        QTest::newRow("empty") << "" << false;
        // tun0 and utun3 pass; a 16-character name, empty text, path parts and embedded blanks are
        // refused.
        QTest::newRow("too long") << "tun0123456789012" << false;
        QTest::newRow("path") << "../tun0" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("option") << "tun0 --x" << false;
    }
    void interfaceNames() {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(isInterfaceName(name.toStdString()), usable);
    }

    void killSwitchEndpoints_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("endpoints"); // "host port protocol"

        // A remote with no proto or port anywhere gets port 1194 and protocol udp.
        QTest::newRow("defaults") << "client\nremote 198.18.0.1\n" << QStringList{"198.18.0.1 1194 udp"};
        // A global proto and port fill in what a remote line leaves out, and a remote's own port
        // or protocol wins; tcp-client is reported as tcp.
        QTest::newRow("profile's proto and port, remote's own")
            << "proto tcp-client\nport 443\nremote a.example\nremote b.example 8443\nremote c.example 53 "
               "udp\n"
            << QStringList{"a.example 443 tcp", "b.example 8443 tcp", "c.example 53 udp"};
        // Each connection block contributes its own remote, and the same host with a different
        // port or protocol stays a separate endpoint.
        QTest::newRow("connection blocks")
            << "<connection>\nremote 198.18.0.1 1194 udp\n</connection>\n<connection>\nremote 198.18.0.1 443 "
               "tcp\n</connection>\n"
            << QStringList{"198.18.0.1 1194 udp", "198.18.0.1 443 tcp"};
        // Lines inside an inline block such as <ca> are file content, not options, so the remote
        // written there is not an endpoint.
        QTest::newRow("inline blocks are no options")
            << "remote 198.18.0.1 1194\n<ca>\nremote 203.0.113.9 1\n</ca>\n"
            << QStringList{"198.18.0.1 1194 udp"};
        // With an http-proxy the proxy is the only endpoint, over tcp, because the tunnel's
        // packets go to it rather than to the remote.
        QTest::newRow("through a proxy only the proxy")
            << "remote 198.18.0.1 1194 tcp\nhttp-proxy 198.18.0.9 3128\n"
            << QStringList{"198.18.0.9 3128 tcp"};
        // Ports 70000 and 0 are outside the valid port range, so both remotes are dropped and the
        // list is empty.
        QTest::newRow("port out of range") << "remote 198.18.0.1 70000\nremote 198.18.0.2 0\n"
                                           << QStringList();
    }
    void killSwitchEndpoints() {
        QFETCH(QString, profile);
        QFETCH(QStringList, endpoints);
        QStringList found;
        // Each endpoint is flattened to "host port protocol" so the whole list, order included, is
        // compared in one QCOMPARE.
        for (const KillSwitchEndpoint& endpoint : killSwitchEndpointsOf(profile.toStdString()))
            found << QString::fromStdString(endpoint.host + " " + endpoint.port + " " + endpoint.protocol);
        QCOMPARE(found, endpoints);
    }

    void remoteNamesBecomeAddresses_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name with port and protocol")
            << "client\nremote vpn.example 1194 udp\nverb 3\n"
            << "client\nremote 198.18.0.1 1194 udp\nremote 2001:db8::1 1194 udp\nverb 3\n";
        // Rewritten lines end in a plain newline, while untouched lines keep their CRLF, as the
        // nobind line shows.
        QTest::newRow("bare name, CRLF") << "remote vpn.example\r\nnobind\r\n"
                                         << "remote 198.18.0.1\nremote 2001:db8::1\nnobind\r\n";
        // An address is left as it is, and a name mapped to an empty list keeps its original line.
        QTest::newRow("address and unknown name stay")
            << "remote 198.18.0.9 1194\nremote other.example 1194\n"
            << "remote 198.18.0.9 1194\nremote other.example 1194\n";
        QTest::newRow("inside a connection block")
            << "<connection>\nremote vpn.example 443 tcp\n</connection>\n"
            << "<connection>\nremote 198.18.0.1 443 tcp\nremote 2001:db8::1 443 tcp\n</connection>\n";
        // Nothing inside an inline block is rewritten.
        QTest::newRow("inline block content stays") << "<ca>\nremote vpn.example 1194\n</ca>\n"
                                                    << "<ca>\nremote vpn.example 1194\n</ca>\n";
        // Words are read as OpenVPN reads them: the quotes around 1194 are removed and the
        // trailing # comment is dropped from the rewritten lines.
        QTest::newRow("quotes and comments as OpenVPN reads them")
            << "remote vpn.example \"1194\" udp # note\n"
            << "remote 198.18.0.1 1194 udp\nremote 2001:db8::1 1194 udp\n";
        // A word holding a blank would not read back the same if written unquoted, so the whole
        // line is kept untouched.
        QTest::newRow("a word that would not read back the same stays")
            << "remote vpn.example 1194 \"ud p\"\n"
            << "remote vpn.example 1194 \"ud p\"\n";
        // A last line without a line end still gets a newline after each rewritten line.
        QTest::newRow("no line end at the end") << "remote vpn.example 1194"
                                                << "remote 198.18.0.1 1194\nremote 2001:db8::1 1194\n";
    }
    void remoteNamesBecomeAddresses() {
        QFETCH(QString, profile);
        QFETCH(QString, expected);
        const KillSwitchNames names = {{"vpn.example", {"198.18.0.1", "2001:db8::1"}}, {"other.example", {}}};
        QCOMPARE(QString::fromStdString(profileWithRemoteAddresses(profile.toStdString(), names)), expected);
    }

    void killSwitchTable() {
        // Only the first two endpoints may reach the ruleset: the third has no address for a host,
        // and the fourth has extra text in its port.
        const QString rules =
            QString::fromStdString(killSwitchRuleset({{"198.18.0.1", "1194", "udp"},
                                                      {"2001:db8::1", "443", "tcp"},
                                                      {"not an address", "1", "udp"},
                                                      {"198.18.0.2", "1; flush ruleset", "udp"}}));
        // Replaced at once, never touching another table.
        QVERIFY(rules.startsWith(
            QLatin1String("table inet corvavpn\ndelete table inet corvavpn\ntable inet corvavpn {")));
        // The three occurrences of "table " are the declare, delete and define at the start, so no
        // other table is named anywhere.
        QCOMPARE(rules.count(QLatin1String("table ")), 3);
        // No flush appears even though one port field held the words flush ruleset, which shows
        // that endpoint was dropped rather than copied.
        QVERIFY(!rules.contains(QLatin1String("flush")));
        // With policy drop, anything not explicitly accepted is blocked.
        QVERIFY(rules.contains(QLatin1String("policy drop;")));
        // IPv4 hosts are matched with ip daddr and IPv6 hosts with ip6 daddr.
        QVERIFY(rules.contains(QLatin1String("\t\tip daddr 198.18.0.1 udp dport 1194 accept\n")));
        QVERIFY(rules.contains(QLatin1String("\t\tip6 daddr 2001:db8::1 tcp dport 443 accept\n")));
        // Exactly two daddr rules are present, one per valid endpoint.
        QCOMPARE(rules.count(QLatin1String("daddr")), 2);
        // Removal uses the same declare-then-delete pair, so the delete has a table to remove even
        // when none was loaded.
        QCOMPARE(QString::fromStdString(killSwitchRemoval()),
                 QStringLiteral("table inet corvavpn\ndelete table inet corvavpn\n"));
    }

    void killSwitchPfAnchor() {
        const QString rules = QString::fromStdString(
            killSwitchPfRules({{"198.18.0.1", "1194", "udp"}, {"198.18.0.2", "443; pass all", "tcp"}}));
        // pf rules open by blocking all traffic in both directions, then pass each valid endpoint
        // with keep state.
        QVERIFY(rules.startsWith(QLatin1String("block drop out all\nblock drop in all\n")));
        QVERIFY(
            rules.contains(QLatin1String("\npass out quick proto udp to 198.18.0.1 port 1194 keep state\n")));
        // Tunnel interfaces are listed as a set running from utun0 to utun15.
        QVERIFY(rules.contains(QLatin1String("utun0 ")) && rules.contains(QLatin1String(" utun15 }")));
        QVERIFY(!rules.contains(QLatin1String("198.18.0.2")));
        QVERIFY(!rules.contains(QLatin1String("pass all")));
    }
};

QTEST_GUILESS_MAIN(TestTunnelLeakRules)
#include "tst_tunnel_leak_rules.moc"
