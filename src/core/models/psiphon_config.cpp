/*
 * Reads the China-mode configuration: an enabled flag, the plug-in's client configuration object,
 * embedded server entries and the per-region servers. buildClientConfigJson() turns the stored
 * configuration into the plug-in's JSON text. It adds two fixed options and, for a chosen region,
 * either a target server entry or an egress region.
 */
#include "psiphon_config.h"

PsiphonCountry PsiphonCountry::fromJson(const Json& j) {
    json::requireObject(j, "psiphon server");
    PsiphonCountry c;
    c.country = json::anyText(j, "country", QString());
    // The display name falls back to the country text when absent.
    c.countryName = json::anyText(j, "country_name", c.country);
    // flag stays empty when the key is absent.
    if (const Json* flag = json::find(j, "flag"))
        c.flag = json::anyToText(*flag);
    c.entry = json::anyText(j, "entry", QString());
    return c;
}

PsiphonConfig PsiphonConfig::fromJson(const Json& j) {
    json::requireObject(j, "psiphon config");
    PsiphonConfig c;
    const Json* enabled = json::find(j, "enabled");
    // Only a JSON boolean true enables it; 1 or "true" leave it disabled.
    c.enabled = enabled && enabled->is_boolean() && enabled->get<bool>();
    // A client_config that is not an object is ignored, and the empty object stays.
    if (const Json* config = json::find(j, "client_config"); config && config->is_object())
        c.clientConfig = *config;
    c.embeddedServerEntries = json::anyText(j, "embedded_server_entries", QString());
    // A "servers" value that is not an array is ignored, but each element of an array is parsed
    // and must be an object.
    if (const Json* servers = json::find(j, "servers"); servers && servers->is_array()) {
        for (const Json& server : *servers)
            c.servers.append(PsiphonCountry::fromJson(server));
    }
    return c;
}

bool PsiphonConfig::usable() const {
    // Whitespace-only server entries count as none.
    return enabled && !embeddedServerEntries.trimmed().isEmpty();
}

QString PsiphonConfig::buildClientConfigJson(const QString& region) const {
    // Works on a copy, so the stored configuration keeps the service's values; the two flags below
    // override whatever it sent.
    Json config = clientConfig;
    // Assigning an existing key keeps its place in an ordered object; a new key goes to the end.
    config["DisableRemoteServerListFetcher"] = true;
    config["EmitBytesTransferred"] = true;
    if (!region.isEmpty()) {
        const PsiphonCountry* match = nullptr;
        // The first server whose country equals the region wins.
        for (const PsiphonCountry& server : servers) {
            if (server.country == region) {
                match = &server;
                break;
            }
        }
        // A matched server with an entry pins TargetServerEntry; otherwise only EgressRegion is
        // set. An empty region adds neither.
        if (match && !match->entry.isEmpty())
            config["TargetServerEntry"] = match->entry.toStdString();
        else
            config["EgressRegion"] = region.toStdString();
    }
    return QString::fromStdString(config.dump());
}
