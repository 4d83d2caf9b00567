/*
 * Turns IPDetails into the connection report's five rows, each with a label key, a value and a
 * glyph name.
 */
#include "network_data.h"

QList<NetworkData> networkRows(const IPDetails& details) {
    // Only an empty country selects the placeholder. With a country set, empty city or region
    // still leave the separators; for example, city "", region "" and country "X" give ", , X".
    const QString location = details.country.isEmpty()
                                 ? QStringLiteral("Fetching ...")
                                 : details.city + QStringLiteral(", ") + details.regionName +
                                       QStringLiteral(", ") + details.country;
    return {
        {QStringLiteral("ip_address"), details.query, QStringLiteral("language")},
        {QStringLiteral("internet_provider"), details.isp, QStringLiteral("router")},
        {QStringLiteral("location"), location, QStringLiteral("location_on")},
        {QStringLiteral("pin_code"), details.zip, QStringLiteral("markunread_mailbox")},
        {QStringLiteral("timezone"), details.timezone, QStringLiteral("schedule")},
    };
}
