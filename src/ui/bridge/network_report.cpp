#include "network_report.h"

#include "models/network_data.h"
#include "services/api_services.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>

NetworkReport::NetworkReport(QObject* parent) : QObject(parent) {
    show(IPDetails());
}

void NetworkReport::show(const IPDetails& details) {
    m_rows.clear();
    for (const NetworkData& row : networkRows(details))
        m_rows.append(QVariantMap{{QStringLiteral("label"), row.label},
                                  {QStringLiteral("value"), row.value},
                                  {QStringLiteral("icon"), row.icon}});
    emit rowsChanged();
}

void NetworkReport::refresh() {
    show(IPDetails());
    ++m_pending;
    emit pendingChanged();
    [](QPointer<NetworkReport> self) -> QCoro::Task<> {
        // Each lookup on a client of its own, as the report owns no registered one.
        auto client = std::make_unique<APIs>();
        const std::optional<IPDetails> details = co_await client->getIPDetails();
        if (!self)
            co_return;
        if (details)
            self->show(*details);
        --self->m_pending;
        emit self->pendingChanged();
    }(this);
}
