/*
 * Forwards catalogue loads to the APIs object and keeps a refreshing flag raised for the length of
 * a refresh.
 */
#include "catalogue_loader.h"

#include "helpers/detached_task.h"

void CatalogueLoader::setApis(APIs* apis) {
    if (apis == m_apis)
        return;
    m_apis = apis;
    emit apisChanged();
}

void CatalogueLoader::load() {
    if (m_apis)
        runDetached(m_apis->loadServers(), QStringLiteral("Loading the server catalogue"));
}

void CatalogueLoader::refresh() {
    // Ignored while a refresh runs, so overlapping refreshes cannot clear the flag early.
    if (m_apis && !m_refreshing)
        runDetached(refreshAndWait(), QStringLiteral("Refreshing the server catalogue"));
}

QCoro::Task<> CatalogueLoader::refreshAndWait() {
    QPointer<CatalogueLoader> self(this);
    setRefreshing(true);
    co_await m_apis->loadServers();
    // The loader may be gone when the load completes.
    if (self)
        setRefreshing(false);
}

void CatalogueLoader::setRefreshing(bool refreshing) {
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}
