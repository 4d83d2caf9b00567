#pragma once

#include "helpers/json_read.h"

#include <QList>
#include <QString>

#include <optional>

// One egress region of China mode.
struct PsiphonCountry {
    QString country;
    QString countryName;
    std::optional<QString> flag;
    QString entry;

    static PsiphonCountry fromJson(const Json& json);
    bool operator==(const PsiphonCountry&) const = default;
};

// The China-mode configuration that the service publishes ("psiphonConfigJson").
struct PsiphonConfig {
    bool enabled = false;
    Json clientConfig = Json::object();
    QString embeddedServerEntries;
    QList<PsiphonCountry> servers;

    // Throws JsonReadError when the value or an element of "servers" is not an object.
    static PsiphonConfig fromJson(const Json& json);
    static PsiphonConfig empty() { return {}; }

    // Enabled and carrying server entries: China mode refuses to connect otherwise.
    bool usable() const;

    // The plug-in's client configuration for the chosen egress region ("" for automatic).
    QString buildClientConfigJson(const QString& region) const;
};
