#pragma once

#include "models/vpn.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Where the tunnel leads, in QML: the stored choices that the location cards show (selected
// server, Psiphon region, the Psiphon regions on offer, whether China nodes are hidden), each
// following its preference key, and the two taps that change them and connect.
//
//   VpnCard { selected: vpnId === LocationChoice.selectedId; onTapped: LocationChoice.selectServer(vpn) }
class LocationChoiceBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LocationChoice)
    QML_SINGLETON
    // `id` of the stored selected server (preference "vpn"; "null" when none is stored).
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIdChanged)
    // Preference "psiphonRegion": a region code, "" for automatic choice.
    Q_PROPERTY(QString psiphonRegion READ psiphonRegion NOTIFY psiphonRegionChanged)
    // The egress regions of the stored Psiphon configuration, in its order: [{country, countryName}].
    Q_PROPERTY(QVariantList psiphonRegions READ psiphonRegions NOTIFY psiphonRegionsChanged)
    // The service setting `hideChina` (preference "settingsModel"; set while nothing is stored).
    Q_PROPERTY(bool hideChina READ hideChina NOTIFY hideChinaChanged)

public:
    explicit LocationChoiceBridge(QObject* parent = nullptr);

    QString selectedId() const { return m_selectedId; }
    QString psiphonRegion() const { return m_psiphonRegion; }
    QVariantList psiphonRegions() const { return m_psiphonRegions; }
    bool hideChina() const { return m_hideChina; }

    // `vpn`: a Vpn record, or its JSON form as a JS object ({"id": ..., "country_code": ...}).
    // Selects it, shows the connect tab and connects (while connected: ends the connection 2 s
    // later with the new server selected).
    Q_INVOKABLE void selectServer(const QVariant& vpn);
    // Stores the region ("" for automatic), shows the connect tab and reconnects through it.
    Q_INVOKABLE void selectPsiphonRegion(const QString& code);

    // The Vpn record of `vpn` (a record or its JSON form); an empty record when unreadable.
    static Vpn toVpn(const QVariant& vpn);

signals:
    void selectedIdChanged();
    void psiphonRegionChanged();
    void psiphonRegionsChanged();
    void hideChinaChanged();

private:
    void follow(const QString& key);

    QString m_selectedId;
    QString m_psiphonRegion;
    QVariantList m_psiphonRegions;
    bool m_hideChina = true;
};
