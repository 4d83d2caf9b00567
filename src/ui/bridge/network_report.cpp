/*
 * Keeps the report's rows as QVariant maps whose last entry is always the DNS row. show replaces
 * all the other rows around it, and showDns overwrites it in place. The constructor fills the rows
 * with defaults so that entry exists before any lookup. refresh starts the DNS and IP lookups as
 * two detached coroutines that count down pending.
 */
#include "network_report.h"

#include "helpers/dns_report.h"
#include "models/network_data.h"
#include "services/api_services.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>

NetworkReport::NetworkReport(QObject* parent) : QObject(parent) {
    show(IPDetails());
}

namespace {

QVariantMap rowMap(const NetworkData& row) {
    return {{QStringLiteral("label"), row.label},
            {QStringLiteral("value"), row.value},
            {QStringLiteral("icon"), row.icon}};
}

} // namespace

void NetworkReport::show(const IPDetails& details) {
    // The DNS row stays as it is: it has a lookup of its own.
    const QVariant dns = m_rows.isEmpty() ? QVariant(rowMap(pendingDnsRow())) : m_rows.last();
    m_rows.clear();
    for (const NetworkData& row : networkRows(details))
        m_rows.append(rowMap(row));
    m_rows.append(dns);
    emit rowsChanged();
}

void NetworkReport::showDns(const NetworkData& row) {
    m_rows.last() = rowMap(row);
    emit rowsChanged();
}

void NetworkReport::setDnsPreview(const QVariantMap& preview) {
    if (preview == m_dnsPreview)
        return;
    m_dnsPreview = preview;
    emit dnsPreviewChanged();
    // An empty preview leaves the current DNS row as it is.
    if (!preview.isEmpty())
        showDns(dnsRow({preview.value(QStringLiteral("address")).toString(),
                        preview.value(QStringLiteral("inside")).toBool()}));
}

void NetworkReport::refresh() {
    show(IPDetails());
    showDns(pendingDnsRow());
    // There are two lookups, and each takes one off when it answers. Overlapping refreshes add up:
    // two refreshes give 4.
    m_pending += 2;
    emit pendingChanged();
    [](QPointer<NetworkReport> self) -> QCoro::Task<> {
        const DnsReport report = co_await currentDnsReport();
        // The report may be destroyed while waiting; the guarded pointer is then null and the
        // result is dropped.
        if (!self)
            co_return;
        const QVariantMap preview = self->m_dnsPreview;
        // A preview set in the meantime wins over the system's answer.
        self->showDns(preview.isEmpty() ? dnsRow(report)
                                        : dnsRow({preview.value(QStringLiteral("address")).toString(),
                                                  preview.value(QStringLiteral("inside")).toBool()}));
        --self->m_pending;
        emit self->pendingChanged();
    }(this);
    [](QPointer<NetworkReport> self) -> QCoro::Task<> {
        // Each lookup on a client of its own, as the report owns no registered one.
        auto client = std::make_unique<APIs>();
        const std::optional<IPDetails> details = co_await client->getIPDetails();
        if (!self)
            co_return;
        // A failed lookup keeps the default rows.
        if (details)
            self->show(*details);
        --self->m_pending;
        emit self->pendingChanged();
    }(this);
}
