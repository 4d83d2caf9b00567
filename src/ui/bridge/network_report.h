#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The connection report's rows ({label, value, icon}); `refresh` starts a lookup over the
// defaults. Lookups are not cancelled: the one that answers last is shown.
class NetworkReport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

public:
    explicit NetworkReport(QObject* parent = nullptr);

    QVariantList rows() const { return m_rows; }
    int pending() const { return m_pending; }

    Q_INVOKABLE void refresh();

signals:
    void rowsChanged();
    void pendingChanged();

private:
    void show(const struct IPDetails& details);
    QVariantList m_rows;
    int m_pending = 0;
};
