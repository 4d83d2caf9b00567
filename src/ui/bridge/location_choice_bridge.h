#pragma once

#include "models/vpn.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HomeController;

// Where the tunnel leads, in QML: the choices that the location cards show (selected server,
// Psiphon region, the Psiphon regions on offer), each following the connection controller that
// owns it, whether China nodes are hidden (the stored service settings), and the two taps that
// change a choice and connect.
//
//   VpnCard { selected: vpnId === LocationChoice.selectedId; onTapped: LocationChoice.selectServer(vpnId) }
class LocationChoiceBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LocationChoice)
    QML_SINGLETON
    // `id` of the selected server ("null" when none is selected).
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIdChanged)
    // A region code, "" for automatic choice.
    Q_PROPERTY(QString psiphonRegion READ psiphonRegion NOTIFY psiphonRegionChanged)
    // The egress regions of the Psiphon configuration, in its order: [{country, countryName}].
    Q_PROPERTY(QVariantList psiphonRegions READ psiphonRegions NOTIFY psiphonRegionsChanged)
    // The service setting `hideChina` (preference "settingsModel"; set while nothing is stored).
    Q_PROPERTY(bool hideChina READ hideChina NOTIFY hideChinaChanged)

public:
    explicit LocationChoiceBridge(QObject* parent = nullptr);

    QString selectedId() const { return m_selectedId; }
    QString psiphonRegion() const { return m_psiphonRegion; }
    QVariantList psiphonRegions() const { return m_psiphonRegions; }
    bool hideChina() const { return m_hideChina; }

    // Selects the server with `id` (from the catalogue, else from the recent servers), shows the
    // connect tab and connects (while connected: ends the connection 2 s later with the new server
    // selected). An id that names no known server changes nothing.
    Q_INVOKABLE void selectServer(const QString& id);
    // Makes `code` the Psiphon region ("" for automatic), shows the connect tab and reconnects.
    Q_INVOKABLE void selectPsiphonRegion(const QString& code);

    // The server with `id`: the catalogue's first, else the first recent one.
    static std::optional<Vpn> findServer(const QString& id);

signals:
    void selectedIdChanged();
    void psiphonRegionChanged();
    void psiphonRegionsChanged();
    void hideChinaChanged();

private:
    // Follows `controller`'s choices (the registered connection controller, and each new one).
    void follow(HomeController* controller);
    // The registered connection controller; one is registered if there is none yet.
    static HomeController* controller();
    void readController();
    void readHideChina();

    QPointer<HomeController> m_home;
    QString m_selectedId;
    QString m_psiphonRegion;
    QVariantList m_psiphonRegions;
    bool m_hideChina = true;
};
