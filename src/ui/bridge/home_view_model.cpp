/*
 * Turns the connection controller, the API client and the preference store into the home screen's
 * display state. Controller signals, catalogue changes and relevant store keys all lead to
 * refresh. It recomputes the stage look, texts, panel and traffic figures, emits changed, then
 * rebuilds the region chips. Recent servers follow the store separately. setController and setApis
 * swap their object's connections and refresh at once, and nothing is computed until a controller
 * is set.
 */
#include "home_view_model.h"

#include "controllers/location_choice.h"
#include "controllers/main_controller.h"
#include "helpers/detached_task.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "hot_regions.h"
#include "palette.h"

namespace {

// The keys of the store whose change shows on the home screen; the controller announces its own.
bool concernsScreen(const QString& key) {
    // Built once on first call.
    static const QStringList keys = {QStringLiteral("settingsModel"), QStringLiteral("isDarkMode"),
                                     QStringLiteral("lan")};
    return keys.contains(key);
}

} // namespace

HomeViewModel::HomeViewModel(QObject* parent) : QObject(parent) {
    // Traffic samples are stamped in milliseconds since this model was built.
    m_clock.start();
    // Until a controller arrives the screen shows the disconnected look. The store is read, and
    // watched, only when it is open.
    m_stage = StageLook::of(VpnStage::disconnected, Palette::of(Pref::isOpen() && Pref::isDarkMode()));
    if (Pref::isOpen())
        connect(Pref::box(), &KeyValueBox::changed, this, &HomeViewModel::onStoreChanged);
}

void HomeViewModel::setController(HomeController* controller) {
    if (controller == m_controller)
        return;
    // Drops every connection from the old controller to this model before taking the new one.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller) {
        // The elapsed-time tick refreshes too: the traffic rates fall to 0 when snapshots stop.
        for (auto signal :
             {&HomeController::vpnChanged, &HomeController::vpnStateChanged, &HomeController::vpnModeChanged,
              &HomeController::statusChanged, &HomeController::totalConnectionTimeChanged,
              &HomeController::psiphonRegionChanged, &HomeController::psiphonConfigChanged})
            connect(m_controller, signal, this, &HomeViewModel::refresh);
        connect(m_controller, &HomeController::noDataComingBackChanged, this,
                &HomeViewModel::noDataComingBackChanged);
    }
    emit controllerChanged();
    // The new controller's flag may differ from the old one's, so QML must re-read it.
    emit noDataComingBackChanged();
    refresh();
    refreshRecentServers();
}

void HomeViewModel::setApis(APIs* apis) {
    if (apis == m_apis)
        return;
    if (m_apis)
        disconnect(m_apis, nullptr, this, nullptr);
    m_apis = apis;
    if (m_apis) {
        // The catalogue decides the popular regions, the configuration the mode switch.
        connect(m_apis, &APIs::changed, this, &HomeViewModel::refresh);
        // Starts a catalogue load only when none has arrived yet.
        if (m_apis->servers().isEmpty())
            runDetached(m_apis->loadServers(), QStringLiteral("Loading the server catalogue"));
    }
    emit apisChanged();
    refresh();
}

void HomeViewModel::onStoreChanged(const QString& key) {
    // The settings model carries the hide-recent switch, so it affects the recent list as well as
    // the screen.
    if (key == QLatin1String("recentServers") || key == QLatin1String("settingsModel"))
        refreshRecentServers();
    if (concernsScreen(key))
        refresh();
}

void HomeViewModel::refresh() {
    if (!m_controller)
        return;
    const PsiphonConfig& config = m_controller->psiphonConfig();
    const QString psiphonRegion = m_controller->psiphonRegion();
    const Vpn server = m_controller->vpn();
    const VpnMode mode = m_controller->vpnMode();

    m_stage = StageLook::of(m_controller->vpnState(), Palette::of(Pref::isDarkMode()));
    // With no status yet the timer reads zero.
    m_duration = m_controller->hasStatus() ? m_controller->status()->duration : QStringLiteral("00:00:00");
    m_regionLabel = ::regionLabel(mode, server, config, psiphonRegion);
    m_countryCode = server.countryCode;
    m_chinaMode = mode == VpnMode::china;
    m_modeSwitchShown = config.usable();
    m_panel = ConnectionPanel::of(mode, server, config, psiphonRegion);
    // Must follow the stage assignment, since it clears the meter when the stage is down.
    measureTraffic();
    emit changed();
    // Runs last because it reads the China flag and country code set just above.
    refreshRegions(config, psiphonRegion);
}

void HomeViewModel::measureTraffic() {
    const std::optional<VpnStatusData>& status = m_controller->status();
    // No status means zero totals.
    const qint64 in = status ? TrafficMeter::parseCounter(status->byteIn) : 0;
    const qint64 out = status ? TrafficMeter::parseCounter(status->byteOut) : 0;
    if (m_stage.down) {
        m_meter.clear();
    } else if (status && status != m_lastStatus) {
        m_meter.add(in, out, m_clock.elapsed());
    }
    m_lastStatus = status;
    const TrafficMeter::Rates rates = m_meter.rates(m_clock.elapsed());
    m_downloadRate = HomeController::getFileSizeString(rates.in);
    m_uploadRate = HomeController::getFileSizeString(rates.out);
    m_downloadTotal = TrafficMeter::totalText(in);
    m_uploadTotal = TrafficMeter::totalText(out);
}

void HomeViewModel::refreshRegions(const PsiphonConfig& config, const QString& psiphonRegion) {
    QVariantList regions;
    if (m_chinaMode) {
        for (const PsiphonRegionChip& chip : psiphonRegionChips(config, psiphonRegion))
            regions.append(chip.toVariant());
    } else if (m_apis) {
        const bool hideChina = Pref::settingsModel().hideChina;
        for (const HotRegion& region : hotRegions(m_apis->servers(), hideChina, m_countryCode))
            regions.append(region.toVariant());
    }
    // Comparing first avoids handing QML an identical list and rebuilding its chips.
    if (regions == m_regions)
        return;
    m_regions = regions;
    emit regionsChanged();
}

VpnList HomeViewModel::_recentServers() {
    // Hidden recents give an empty list, which refreshRecentServers turns into a change signal.
    if (Pref::settingsModel().hideRecent)
        return {};
    VpnList servers = Pref::recentServers();
    // Keeps at most recentServersShown entries, the newest first as the store holds them.
    if (servers.size() > recentServersShown)
        servers.resize(recentServersShown);
    return servers;
}

void HomeViewModel::refreshRecentServers() {
    const VpnList servers = _recentServers();
    if (servers == m_recentServers)
        return;
    m_recentServers = servers;
    emit recentServersChanged();
}

QVariantList HomeViewModel::recentServers() const {
    QVariantList list;
    for (const Vpn& server : m_recentServers)
        list.append(QVariant::fromValue(server));
    return list;
}

void HomeViewModel::selectHotRegion(const QString& code) {
    if (!m_controller || !m_apis)
        return;
    // Recomputes the same list the screen shows, so a code maps to the same region. A code no
    // longer listed does nothing.
    for (const HotRegion& region :
         hotRegions(m_apis->servers(), Pref::settingsModel().hideChina, m_countryCode)) {
        if (region.code == code) {
            runDetached(LocationChoice::selectServer(m_controller, Registry::find<MainController>(),
                                                     region.firstServer),
                        QStringLiteral("Selecting a popular region"));
            return;
        }
    }
}

void HomeViewModel::selectPsiphonRegion(const QString& code) {
    // Already on the connect tab: no main controller to switch tabs.
    runDetached(LocationChoice::selectPsiphonRegion(m_controller, nullptr, code),
                QStringLiteral("Selecting a Psiphon region"));
}

void HomeViewModel::chooseMode(int index) {
    // Index 1 is China mode; every other index means international.
    if (m_controller)
        m_controller->switchMode(index == 1 ? VpnMode::china : VpnMode::international);
}

void HomeViewModel::powerTap() {
    runDetached(_onPowerTap(), QStringLiteral("Connecting or disconnecting"));
}

QCoro::Task<> HomeViewModel::_onPowerTap() {
    // Copied before any await, so a later setController does not change which controller connects.
    // The guard catches its deletion meanwhile.
    QPointer<HomeController> controller = m_controller;
    if (!controller)
        co_return;
    // The internet check runs only from the disconnected stage. In any other stage connectToVpn is
    // called straight away with the current server.
    if (controller->vpnState() == VpnStage::disconnected) {
        const bool online = co_await controller->checkInternetConnection();
        // Offline, or the controller deleted during the check: no connection attempt.
        if (!online || !controller)
            co_return;
    }
    controller->connectToVpn(controller->vpn());
}
