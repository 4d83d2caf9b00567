#pragma once

#include "services/api_services.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Starts catalogue loads of the service client from QML. `refreshing` is true from a refresh()
// until that load (or the one it joined) has completed: the pull-to-refresh indicator's time.
class CatalogueLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(APIs* apis READ apis WRITE setApis NOTIFY apisChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    using QObject::QObject;

    APIs* apis() const { return m_apis; }
    void setApis(APIs* apis);
    bool refreshing() const { return m_refreshing; }

    // Starts a load (or joins the one in flight); not followed.
    Q_INVOKABLE void load();
    // Starts a load (or joins the one in flight) and sets `refreshing` until it completes.
    Q_INVOKABLE void refresh();

signals:
    void apisChanged();
    void refreshingChanged();

private:
    QCoro::Task<> refreshAndWait();
    void setRefreshing(bool refreshing);

    QPointer<APIs> m_apis;
    bool m_refreshing = false;
};
