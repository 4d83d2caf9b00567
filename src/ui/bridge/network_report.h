#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The connection report's rows ({label, value, icon}): the IP lookup's five, then where names are
// resolved. `refresh` starts a lookup over the defaults. Lookups are not cancelled: the one that
// answers last is shown.
class NetworkReport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    // A DNS row to show instead of the system's, {address, inside} (screenshots).
    Q_PROPERTY(QVariantMap dnsPreview READ dnsPreview WRITE setDnsPreview NOTIFY dnsPreviewChanged)

public:
    explicit NetworkReport(QObject* parent = nullptr);

    QVariantList rows() const { return m_rows; }
    int pending() const { return m_pending; }
    QVariantMap dnsPreview() const { return m_dnsPreview; }
    void setDnsPreview(const QVariantMap& preview);

    Q_INVOKABLE void refresh();

signals:
    void rowsChanged();
    void pendingChanged();
    void dnsPreviewChanged();

private:
    void show(const struct IPDetails& details);
    void showDns(const struct NetworkData& row);
    QVariantList m_rows;
    int m_pending = 0;
    QVariantMap m_dnsPreview;
};
