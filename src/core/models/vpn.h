#pragma once

#include "helpers/json_read.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One server of the catalogue. Its JSON form is also its stored form ("vpn", "recentServers").
struct Vpn {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString serverIp MEMBER serverIp)
    Q_PROPERTY(QString serverType MEMBER serverType)
    Q_PROPERTY(QString countryNames MEMBER countryNames)
    Q_PROPERTY(QString countryCode MEMBER countryCode)
    Q_PROPERTY(bool status MEMBER status)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(bool isChina MEMBER isChina)

public:
    QString id = QStringLiteral("null");
    QString serverIp = QStringLiteral("null");
    QString serverType;
    QString countryNames;
    QString countryCode;
    bool status = false;
    QString city;
    QString serverAddress;
    QString username;
    QString password;
    QString remoteId;
    QString localId;
    std::optional<QString> secretKey;
    qint64 ping = -1;
    bool isChina = false;

    // Throws JsonReadError when a text field or "ping" holds another JSON type.
    static Vpn fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Vpn&) const = default;
};

Q_DECLARE_METATYPE(Vpn)

using VpnList = QList<Vpn>;
