#pragma once

#include "controllers/home_controller.h"
#include "current_location.h"
#include "services/api_services.h"
#include "stage_look.h"
#include "traffic_meter.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the home screen shows and does, derived from the connection controller, the catalogue and
// the stored preferences. It follows the controller's and the catalogue's notifications and the
// keys of the store that the screen depends on; the lists tell about a change only when their
// content changed, so the rows built from them stay put while a connection runs.
class HomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(APIs* apis READ apis WRITE setApis NOTIFY apisChanged)
    Q_PROPERTY(StageLook stage READ stage NOTIFY changed)
    // Elapsed time of the current connection, "00:00:00" before the first status.
    Q_PROPERTY(QString duration READ duration NOTIFY changed)
    Q_PROPERTY(QString regionLabel READ regionLabel NOTIFY changed)
    // Connected, but nothing comes back from the server: the warning under the stage.
    Q_PROPERTY(bool noDataComingBack READ noDataComingBack NOTIFY noDataComingBackChanged)
    // The selected server's country, for the world map.
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
    Q_PROPERTY(bool chinaMode READ chinaMode NOTIFY changed)
    Q_PROPERTY(bool modeSwitchShown READ modeSwitchShown NOTIFY changed)
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY changed)
    Q_PROPERTY(ConnectionPanel panel READ panel NOTIFY changed)
    Q_PROPERTY(QString downloadRate READ downloadRate NOTIFY changed)
    Q_PROPERTY(QString uploadRate READ uploadRate NOTIFY changed)
    Q_PROPERTY(QString downloadTotal READ downloadTotal NOTIFY changed)
    Q_PROPERTY(QString uploadTotal READ uploadTotal NOTIFY changed)
    // International mode: [{code, name, count, highlighted}]; China mode: [{code, name, automatic,
    // highlighted}]. Empty: no row.
    Q_PROPERTY(QVariantList regions READ regions NOTIFY regionsChanged)
    // Up to three servers (Vpn), newest first; empty when hidden by the settings.
    Q_PROPERTY(QVariantList recentServers READ recentServers NOTIFY recentServersChanged)

public:
    static constexpr int recentServersShown = 3;

    explicit HomeViewModel(QObject* parent = nullptr);

    HomeController* controller() const { return m_controller; }
    void setController(HomeController* controller);
    APIs* apis() const { return m_apis; }
    // The first catalogue holder given starts a load when its catalogue is empty.
    void setApis(APIs* apis);

    const StageLook& stage() const { return m_stage; }
    QString duration() const { return m_duration; }
    QString regionLabel() const { return m_regionLabel; }
    bool noDataComingBack() const { return m_controller && m_controller->noDataComingBack(); }
    QString countryCode() const { return m_countryCode; }
    bool chinaMode() const { return m_chinaMode; }
    bool modeSwitchShown() const { return m_modeSwitchShown; }
    int modeIndex() const { return m_chinaMode ? 1 : 0; }
    const ConnectionPanel& panel() const { return m_panel; }
    QString downloadRate() const { return m_downloadRate; }
    QString uploadRate() const { return m_uploadRate; }
    QString downloadTotal() const { return m_downloadTotal; }
    QString uploadTotal() const { return m_uploadTotal; }
    QVariantList regions() const { return m_regions; }
    QVariantList recentServers() const;

    // The power button: while disconnected, connects the stored server after the network check;
    // otherwise disconnects.
    Q_INVOKABLE void powerTap();
    // The mode switch: 0 international, 1 China.
    Q_INVOKABLE void chooseMode(int index);
    // A popular region's chip: select the region's first server and connect.
    Q_INVOKABLE void selectHotRegion(const QString& code);
    // A Psiphon region's chip ("" automatic): store it and (re)connect there.
    Q_INVOKABLE void selectPsiphonRegion(const QString& code);

    QCoro::Task<> _onPowerTap();
    // The stored recent servers as the home screen lists them.
    static VpnList _recentServers();

signals:
    void controllerChanged();
    void apisChanged();
    void changed();
    void noDataComingBackChanged();
    void regionsChanged();
    void recentServersChanged();

private:
    void refresh();
    void refreshRegions(const PsiphonConfig& config, const QString& psiphonRegion);
    void refreshRecentServers();
    void measureTraffic();
    void onStoreChanged(const QString& key);

    QPointer<HomeController> m_controller;
    QPointer<APIs> m_apis;

    StageLook m_stage;
    QString m_duration = QStringLiteral("00:00:00");
    QString m_regionLabel;
    QString m_countryCode;
    bool m_chinaMode = false;
    bool m_modeSwitchShown = false;
    ConnectionPanel m_panel;
    QString m_downloadRate;
    QString m_uploadRate;
    QString m_downloadTotal;
    QString m_uploadTotal;
    QVariantList m_regions;
    VpnList m_recentServers;

    TrafficMeter m_meter;
    QElapsedTimer m_clock;
    std::optional<VpnStatusData> m_lastStatus;
};
