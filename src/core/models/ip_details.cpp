/*
 * Fills IPDetails from the geolocation service's JSON. Each missing key takes the value a
 * default-constructed IPDetails holds, so the placeholders are defined only in the struct.
 */
#include "ip_details.h"

IPDetails IPDetails::fromJson(const Json& j) {
    json::requireObject(j, "IP details");
    const IPDetails defaults;
    IPDetails d;
    d.country = json::text(j, "country", defaults.country);
    d.regionName = json::text(j, "regionName", defaults.regionName);
    d.city = json::text(j, "city", defaults.city);
    d.zip = json::text(j, "zip", defaults.zip);
    d.timezone = json::text(j, "timezone", defaults.timezone);
    d.isp = json::text(j, "isp", defaults.isp);
    d.query = json::text(j, "query", defaults.query);
    return d;
}
