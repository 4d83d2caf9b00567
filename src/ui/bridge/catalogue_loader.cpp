#include "catalogue_loader.h"

void CatalogueLoader::setApis(APIs* apis) {
    if (apis == m_apis)
        return;
    m_apis = apis;
    emit apisChanged();
}

void CatalogueLoader::load() {
    if (m_apis)
        m_apis->loadServers();
}

void CatalogueLoader::refresh() {
    if (m_apis && !m_refreshing)
        refreshAndWait();
}

QCoro::Task<> CatalogueLoader::refreshAndWait() {
    QPointer<CatalogueLoader> self(this);
    setRefreshing(true);
    co_await m_apis->loadServers();
    if (self)
        setRefreshing(false);
}

void CatalogueLoader::setRefreshing(bool refreshing) {
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}
