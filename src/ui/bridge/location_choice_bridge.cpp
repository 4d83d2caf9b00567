/*
 * Mirrors the connection controller's selected server, Psiphon region and region list, plus the
 * stored hideChina setting, into QML properties, emitting each signal only when its value changed.
 * The constructor wires the store and the controller-created signal, then follows whatever
 * controller exists now. The two select calls look up their input and run the shared
 * location-choice coroutines detached.
 */
#include "location_choice_bridge.h"

#include "controllers/home_controller.h"
#include "controllers/location_choice.h"
#include "controllers/main_controller.h"
#include "desktop_wiring.h"
#include "helpers/detached_task.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "services/api_services.h"

#include <QDebug>
#include <QVariantMap>

LocationChoiceBridge::LocationChoiceBridge(QObject* parent) : QObject(parent) {
    // Without an open store nothing is wired, so the properties keep their defaults and hideChina
    // stays true.
    if (!Pref::isOpen())
        return;
    readHideChina();
    connect(Pref::box(), &KeyValueBox::changed, this, [this](const QString& key) {
        if (key == QLatin1String("settingsModel"))
            readHideChina();
    });
    connect(DesktopWiring::instance(), &DesktopWiring::homeControllerCreated, this,
            &LocationChoiceBridge::follow);
    follow(controller());
}

void LocationChoiceBridge::follow(HomeController* controller) {
    // Ignoring null and the current controller keeps connections from doubling. Switching
    // controllers first drops every connection from the old one to this bridge.
    if (!controller || controller == m_home)
        return;
    if (m_home)
        disconnect(m_home, nullptr, this, nullptr);
    m_home = controller;
    for (auto signal : {&HomeController::vpnChanged, &HomeController::psiphonRegionChanged,
                        &HomeController::psiphonConfigChanged})
        connect(m_home, signal, this, &LocationChoiceBridge::readController);
    readController();
}

HomeController* LocationChoiceBridge::controller() {
    return DesktopWiring::homeController(QString());
}

void LocationChoiceBridge::readController() {
    if (!m_home)
        return;
    const QString id = m_home->vpn().id;
    if (id != m_selectedId) {
        m_selectedId = id;
        emit selectedIdChanged();
    }
    const QString region = m_home->psiphonRegion();
    if (region != m_psiphonRegion) {
        m_psiphonRegion = region;
        emit psiphonRegionChanged();
    }
    QVariantList regions;
    // The list is rebuilt on each controller signal but compared as a whole with the previous one,
    // so QML sees a change only when an entry differs.
    for (const PsiphonCountry& country : m_home->psiphonConfig().servers) {
        regions.append(QVariantMap{
            {QStringLiteral("country"), country.country},
            {QStringLiteral("countryName"), country.countryName},
        });
    }
    if (regions != m_psiphonRegions) {
        m_psiphonRegions = regions;
        emit psiphonRegionsChanged();
    }
}

void LocationChoiceBridge::readHideChina() {
    const bool hide = Pref::settingsModel().hideChina;
    if (hide != m_hideChina) {
        m_hideChina = hide;
        emit hideChinaChanged();
    }
}

// The catalogue is searched first, so a server in both lists comes from the catalogue. Without a
// registered catalogue holder, only the recent servers are searched.
std::optional<Vpn> LocationChoiceBridge::findServer(const QString& id) {
    if (const APIs* apis = Registry::find<APIs>()) {
        for (const Vpn& server : apis->servers()) {
            if (server.id == id)
                return server;
        }
    }
    for (const Vpn& server : Pref::recentServers()) {
        if (server.id == id)
            return server;
    }
    return std::nullopt;
}

void LocationChoiceBridge::selectServer(const QString& id) {
    const std::optional<Vpn> server = findServer(id);
    if (!server) {
        qWarning().noquote() << "No server with id" << id;
        return;
    }
    // The returned task runs on its own under this label, so this call returns before the
    // selection finishes.
    runDetached(LocationChoice::selectServer(controller(), Registry::find<MainController>(), *server),
                QStringLiteral("Selecting a server"));
}

void LocationChoiceBridge::selectPsiphonRegion(const QString& code) {
    runDetached(LocationChoice::selectPsiphonRegion(controller(), Registry::find<MainController>(), code),
                QStringLiteral("Selecting a Psiphon region"));
}
