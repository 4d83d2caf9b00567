#pragma once

#include "models/ip_details.h"

#include <QList>
#include <QString>

// One row of the connection report: a label key, the value and the row's glyph.
struct NetworkData {
    QString label;
    QString value;
    QString icon;

    bool operator==(const NetworkData&) const = default;
};

// The report's five rows: address, provider, location ("Fetching ..." until a country is known),
// postal code, time zone.
QList<NetworkData> networkRows(const IPDetails& details);
