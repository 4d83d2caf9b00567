#pragma once

#include "models/network_data.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

// Where the system's names are resolved: the DNS server that answers its queries, and whether it
// sits inside the VPN tunnel. The connection report shows it as one more row.

// A tunnel's network interface (OpenVPN's "tun"/"utun" devices) and its subnets.
struct TunnelInterface {
    QString name;
    QList<QPair<QHostAddress, int>> subnets;
};

struct DnsReport {
    QString address;           // empty when the system names no DNS server
    bool insideTunnel = false; // reached through a tunnel interface

    bool operator==(const DnsReport&) const = default;
};

// From /etc/resolv.conf's text and, when that sends queries to systemd-resolved's local stub, the
// output of `resolvectl status`. A server is inside the tunnel when it lies in a tunnel's subnet
// or systemd-resolved asks it over a tunnel's link.
DnsReport dnsReportOf(const QString& resolvConf, const QString& resolvectlStatus,
                      const QList<TunnelInterface>& tunnels);

// The tunnel interfaces that are up now.
QList<TunnelInterface> currentTunnelInterfaces();
// The report for the running system; asks `resolvectl` only when systemd-resolved is in charge.
QCoro::Task<DnsReport> currentDnsReport();

// The connection report's row: label "dns", value "10.8.0.1 — inside the tunnel" (translated).
NetworkData dnsRow(const DnsReport& report);
// The row while the report is being made.
NetworkData pendingDnsRow();
