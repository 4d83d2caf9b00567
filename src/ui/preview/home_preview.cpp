/*
 * Writes sample data into the preference store and drives a HomeController through its preview
 * hooks, so the home tab shows a chosen state without a tunnel. seedStore must run before the
 * controllers read the store. showStage and showNoData act on a controller that already exists,
 * and both do nothing when it is null.
 */
#include "home_preview.h"

#include "helpers/pref.h"

#include <QPointer>
#include <QTimer>

namespace {

// Every sample record is marked usable (status true) and has the same server type; only id,
// address and country vary.
Vpn sampleServer(const char* id, const char* ip, const char* code, const char* names) {
    Vpn server;
    server.id = QLatin1String(id);
    server.serverIp = QLatin1String(ip);
    server.serverType = QStringLiteral("Open VPN (UDP)");
    server.countryCode = QLatin1String(code);
    server.countryNames = QLatin1String(names);
    server.status = true;
    return server;
}

// The duration is fixed, and the byte counters are stored as decimal text.
VpnStatusData sampleStatus(qint64 in, qint64 out) {
    VpnStatusData status;
    status.duration = QStringLiteral("00:42:17");
    status.byteIn = QString::number(in);
    status.byteOut = QString::number(out);
    return status;
}

// An enabled configuration listing three countries, so that China mode has servers to offer.
const char* const kPsiphonConfig =
    R"({"enabled": true, "client_config": {}, "embedded_server_entries": "sample",
    "servers": [{"country": "US", "country_name": "United States"}, {"country": "JP", "country_name": "Japan"},
                {"country": "SG", "country_name": "Singapore"}]})";

} // namespace

void HomePreview::seedStore(bool chinaMode) {
    const Vpn selected = sampleServer("1", "198.18.2.10", "JP", "Japan");
    Pref::setVpn(selected);
    Pref::setRecentServers({selected, sampleServer("4", "198.18.2.13", "US", "United States"),
                            sampleServer("9", "198.18.2.18", "SG", "Singapore"),
                            sampleServer("17", "198.18.2.26", "DE", "Germany")});
    // Both hide flags are cleared so that the recent and China sections appear.
    SettingsModel settings = Pref::settingsModel();
    settings.hideRecent = false;
    settings.hideChina = false;
    Pref::setSettingsModel(settings);
    Pref::setPsiphonConfigJson(QLatin1String(kPsiphonConfig));
    Pref::setPsiphonRegion(QString());
    Pref::setVpnMode(chinaMode ? QStringLiteral("china") : QStringLiteral("international"));
}

void HomePreview::showStage(HomeController* controller, const QString& stage) {
    if (!controller)
        return;
    // Only the connected stage carries a status; every other stage is shown with nullopt.
    if (stage != VpnStage::connected) {
        controller->_previewConnection(stage, std::nullopt);
        return;
    }
    constexpr qint64 in = 48'300'000;
    constexpr qint64 out = 6'200'000;
    controller->_previewConnection(stage, sampleStatus(in, out));
    // The timer is tied to the controller, and the lambda also checks the QPointer before using
    // it.
    QPointer<HomeController> target(controller);
    QTimer::singleShot(600, controller, [target] {
        if (target)
            target->_previewConnection(VpnStage::connected, sampleStatus(in + 1'260'000, out + 156'000));
    });
}

void HomePreview::showNoData(HomeController* controller) {
    if (controller)
        controller->_previewNoData(true);
}
