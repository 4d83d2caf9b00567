/*
 * Answers whether the machine is online. It loads a network-information backend on first use, and
 * treats a missing backend or any reachability other than Disconnected as online.
 */
#include "network_connectivity.h"

#include <QNetworkInformation>

QCoro::Task<bool> NetworkConnectivity::isOnline() {
    if (!QNetworkInformation::instance()) {
        if (!QNetworkInformation::loadDefaultBackend())
            QNetworkInformation::loadBackendByName(QStringLiteral("glib"));
    }
    const QNetworkInformation* info = QNetworkInformation::instance();
    co_return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
