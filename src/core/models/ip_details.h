#pragma once

#include "helpers/json_read.h"

#include <QString>

// What the public IP-geolocation service reports about the caller's own address.
struct IPDetails {
    QString country;
    QString regionName;
    QString city;
    QString zip = QStringLiteral(" - - - - ");
    QString timezone = QStringLiteral("Unknown");
    QString isp = QStringLiteral("Unknown");
    QString query = QStringLiteral("Not available");

    // A value that is not text throws JsonReadError.
    static IPDetails fromJson(const Json& json);
    bool operator==(const IPDetails&) const = default;
};
