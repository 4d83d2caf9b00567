#include "location_choice_bridge.h"

#include "controllers/home_controller.h"
#include "controllers/location_choice.h"
#include "controllers/main_controller.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "models/psiphon_config.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QVariantMap>

namespace {

HomeController* homeController() {
    if (HomeController* home = Registry::find<HomeController>())
        return home;
    return Registry::put(new HomeController);
}

// The regions of the stored configuration; none when it is absent or unreadable.
QVariantList storedPsiphonRegions() {
    QVariantList regions;
    PsiphonConfig config;
    try {
        const QString text = Pref::psiphonConfigJson();
        if (!text.isEmpty())
            config = PsiphonConfig::fromJson(json::parse(text));
    } catch (const std::exception&) {
    }
    for (const PsiphonCountry& region : config.servers) {
        regions.append(QVariantMap{
            {QStringLiteral("country"), region.country},
            {QStringLiteral("countryName"), region.countryName},
        });
    }
    return regions;
}

} // namespace

LocationChoiceBridge::LocationChoiceBridge(QObject* parent) : QObject(parent) {
    if (!Pref::isOpen())
        return;
    for (const char* key : {"vpn", "psiphonRegion", "psiphonConfigJson", "settingsModel"})
        follow(QLatin1String(key));
    connect(Pref::box(), &KeyValueBox::changed, this, &LocationChoiceBridge::follow);
}

void LocationChoiceBridge::follow(const QString& key) {
    if (key == QLatin1String("vpn")) {
        const QString id = Pref::vpn().id;
        if (id != m_selectedId) {
            m_selectedId = id;
            emit selectedIdChanged();
        }
    } else if (key == QLatin1String("psiphonRegion")) {
        const QString region = Pref::psiphonRegion();
        if (region != m_psiphonRegion) {
            m_psiphonRegion = region;
            emit psiphonRegionChanged();
        }
    } else if (key == QLatin1String("psiphonConfigJson")) {
        const QVariantList regions = storedPsiphonRegions();
        if (regions != m_psiphonRegions) {
            m_psiphonRegions = regions;
            emit psiphonRegionsChanged();
        }
    } else if (key == QLatin1String("settingsModel")) {
        const bool hide = Pref::settingsModel().hideChina;
        if (hide != m_hideChina) {
            m_hideChina = hide;
            emit hideChinaChanged();
        }
    }
}

Vpn LocationChoiceBridge::toVpn(const QVariant& vpn) {
    if (vpn.metaType() == QMetaType::fromType<Vpn>())
        return vpn.value<Vpn>();
    QVariant plain = vpn;
    if (plain.metaType() == QMetaType::fromType<QJSValue>())
        plain = plain.value<QJSValue>().toVariant();
    try {
        return Vpn::fromJson(json::parse(QJsonDocument::fromVariant(plain).toJson(QJsonDocument::Compact)));
    } catch (const std::exception&) {
        return Vpn();
    }
}

void LocationChoiceBridge::selectServer(const QVariant& vpn) {
    LocationChoice::selectServer(homeController(), Registry::find<MainController>(), toVpn(vpn));
}

void LocationChoiceBridge::selectPsiphonRegion(const QString& code) {
    LocationChoice::selectPsiphonRegion(homeController(), Registry::find<MainController>(), code);
}
