#include "connectivity.h"

#include <QNetworkInformation>

QCoro::Task<bool> hasNetworkConnection() {
    if (!QNetworkInformation::instance()) {
        // NetworkManager where it runs, else the glib backend (online whenever a default route exists).
        if (!QNetworkInformation::loadDefaultBackend())
            QNetworkInformation::load(QStringLiteral("glib"));
    }
    const QNetworkInformation* info = QNetworkInformation::instance();
    co_return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
