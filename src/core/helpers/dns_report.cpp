/*
 * Works out which DNS server actually answers the system's queries and whether it is reached
 * through a VPN tunnel. dnsReportOf is pure: it reads resolv.conf text, and when the first
 * nameserver is the systemd-resolved stub it parses `resolvectl status` output into per-link
 * sections and picks the one that would answer. currentDnsReport gathers the live inputs (the
 * file, the command's output only when needed, the tunnel interfaces that are up) and passes them
 * in; dnsRow turns the result into a translated row of the connection report.
 */
#include "dns_report.h"

#include "helpers/translations.h"

#include <QCoroProcess>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

// The loopback addresses systemd-resolved listens on; either one means resolv.conf names only the
// local stub, not the real server.
bool isStub(const QString& address) {
    return address == QLatin1String("127.0.0.53") || address == QLatin1String("127.0.0.54");
}

// Only "nameserver" lines whose second word parses as an IP address count, in file order;
// simplified() folds tabs and runs of spaces first.
QStringList nameservers(const QString& resolvConf) {
    QStringList servers;
    for (const QString& line : resolvConf.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2 && words.at(0) == QLatin1String("nameserver") &&
            !QHostAddress(words.at(1)).isNull())
            servers << words.at(1);
    }
    return servers;
}

// One section of `resolvectl status`: "Global" or "Link N (name)".
struct ResolvedSection {
    QString link; // empty for the global section
    QString currentServer;
    QStringList servers;
    bool defaultRoute = false; // the "~." domain: every name goes here
};

QList<ResolvedSection> resolvedSections(const QString& status) {
    // A header like "Link 3 (tun0)" starts a section whose link is the name in parentheses, here
    // "tun0".
    static const QRegularExpression linkHeader(QStringLiteral("^Link \\d+ \\(([^)]+)\\)"));
    QList<ResolvedSection> sections;
    QString lastKey;
    for (const QString& raw : status.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line == QLatin1String("Global")) {
            sections.append(ResolvedSection());
            continue;
        }
        if (const QRegularExpressionMatch match = linkHeader.match(line); match.hasMatch()) {
            sections.append(ResolvedSection{match.captured(1), {}, {}, false});
            continue;
        }
        // Lines before the first header and blank lines belong to no section.
        if (sections.isEmpty() || line.isEmpty())
            continue;
        ResolvedSection& section = sections.last();
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        // A line without ": " continues the previous key, so a second line of DNS servers is added
        // to the same list.
        const QString key = colon > 0 ? line.left(colon) : lastKey;
        const QString value = colon > 0 ? line.mid(colon + 2).trimmed() : line;
        lastKey = key;
        if (key == QLatin1String("Current DNS Server")) {
            // Any "#name" suffix is cut off, so "address#name" keeps just the address.
            section.currentServer = value.section(QLatin1Char('#'), 0, 0);
        } else if (key == QLatin1String("DNS Servers")) {
            for (const QString& server : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                section.servers << server.section(QLatin1Char('#'), 0, 0);
        } else if (key == QLatin1String("DNS Domain")) {
            // Once set, the flag stays set, so a continuation line without "~." cannot clear it.
            section.defaultRoute =
                section.defaultRoute || value.split(QLatin1Char(' ')).contains(QLatin1String("~."));
        }
    }
    return sections;
}

QString serverOf(const ResolvedSection& section) {
    // The current server wins; otherwise the first listed one, or an empty string when none is
    // listed.
    return !section.currentServer.isEmpty() ? section.currentServer : section.servers.value(0);
}

bool inTunnelSubnet(const QString& address, const QList<TunnelInterface>& tunnels) {
    const QHostAddress host(address);
    for (const TunnelInterface& tunnel : tunnels) {
        for (const auto& subnet : tunnel.subnets) {
            if (host.isInSubnet(subnet.first, subnet.second))
                return true;
        }
    }
    return false;
}

// Matches by exact interface name: link "tun0" against tunnel "tun0".
bool isTunnelLink(const QString& link, const QList<TunnelInterface>& tunnels) {
    return std::any_of(tunnels.begin(), tunnels.end(),
                       [&link](const TunnelInterface& tunnel) { return tunnel.name == link; });
}

QString readResolvConf();

} // namespace

DnsReport dnsReportOf(const QString& resolvConf, const QString& resolvectlStatus,
                      const QList<TunnelInterface>& tunnels) {
    // When resolv.conf names no valid server this is empty, and the report then has an empty
    // address outside the tunnel.
    const QString first = nameservers(resolvConf).value(0);
    // Without the stub, the first nameserver is the answer and only its subnet decides the tunnel
    // flag.
    if (!isStub(first))
        return {first, !first.isEmpty() && inTunnelSubnet(first, tunnels)};

    // systemd-resolved asks a link that takes every name ("~.") before the global servers; among
    // several such links, a tunnel's.
    const QList<ResolvedSection> sections = resolvedSections(resolvectlStatus);
    const ResolvedSection* chosen = nullptr;
    for (const ResolvedSection& section : sections) {
        // First pass: only named links with "~." and a known server. A tunnel link replaces an
        // earlier non-tunnel choice but not another tunnel link, so eth0 then tun0, both with
        // "~.", picks tun0, and the first tunnel link found wins.
        if (section.link.isEmpty() || !section.defaultRoute || serverOf(section).isEmpty())
            continue;
        if (!chosen || (isTunnelLink(section.link, tunnels) && !isTunnelLink(chosen->link, tunnels)))
            chosen = &section;
    }
    // Fallback when no link takes every name: the first section of any kind, Global included, that
    // has a server.
    for (const ResolvedSection& section : sections) {
        if (!chosen && !serverOf(section).isEmpty())
            chosen = &section;
    }
    // Nothing usable came from resolvectl (not run, failed, or no servers), so the stub address
    // itself is reported, outside the tunnel.
    if (!chosen)
        return {first, false};
    const QString server = serverOf(*chosen);
    // The Global section has an empty link that matches no tunnel name, so it counts as inside
    // only through its server's subnet.
    return {server, isTunnelLink(chosen->link, tunnels) || inTunnelSubnet(server, tunnels)};
}

QList<TunnelInterface> currentTunnelInterfaces() {
    QList<TunnelInterface> tunnels;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const QString name = interface.name();
        if (!(interface.flags() & QNetworkInterface::IsUp) ||
            !(name.startsWith(QLatin1String("tun")) || name.startsWith(QLatin1String("utun"))))
            continue;
        TunnelInterface tunnel{name, {}};
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            tunnel.subnets.append({entry.ip(), entry.prefixLength()});
        tunnels.append(tunnel);
    }
    return tunnels;
}

namespace {

QString readResolvConf() {
    QFile file(QStringLiteral("/etc/resolv.conf"));
    // Reads at most 64 KiB; an unreadable file gives empty text and so an empty report.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(1 << 16)) : QString();
}

} // namespace

QCoro::Task<DnsReport> currentDnsReport() {
    const QString resolvConf = readResolvConf();
    QString status;
    // resolvectl runs only when the stub is in charge; otherwise status stays empty and
    // dnsReportOf never looks at it.
    if (isStub(nameservers(resolvConf).value(0))) {
        QProcess resolvectl;
        // Standard input comes from the null device, so the command cannot wait on input.
        resolvectl.setStandardInputFile(QProcess::nullDevice());
        resolvectl.setProgram(QStringLiteral("resolvectl"));
        resolvectl.setArguments(QStringList{QStringLiteral("status")});
        const bool started = co_await qCoro(resolvectl).start();
        // Waits up to five seconds; on failure or timeout the process is killed and status stays
        // empty, which falls back to reporting the stub address.
        const bool finished = started && co_await qCoro(resolvectl).waitForFinished(5s);
        if (finished)
            status = QString::fromUtf8(resolvectl.readAllStandardOutput());
        else
            resolvectl.kill();
    }
    co_return dnsReportOf(resolvConf, status, currentTunnelInterfaces());
}

NetworkData dnsRow(const DnsReport& report) {
    // An empty address shows the "dns_none" text; otherwise the address goes in as the "address"
    // parameter of the inside or outside text.
    const QString value =
        report.address.isEmpty()
            ? AppTranslations::text(QStringLiteral("dns_none"))
            : AppTranslations::text(report.insideTunnel ? QStringLiteral("dns_inside_tunnel")
                                                        : QStringLiteral("dns_outside_tunnel"),
                                    {{QStringLiteral("address"), report.address}});
    return {QStringLiteral("dns"), value, QStringLiteral("dns")};
}

NetworkData pendingDnsRow() {
    // Same first and third fields as dnsRow's row; only the value differs.
    return {QStringLiteral("dns"), QStringLiteral("Fetching ..."), QStringLiteral("dns")};
}
