/*
 * Converts one server record between the service's JSON object and Vpn. fromJson reads each key
 * through the json helpers, so a missing key leaves that field at its default. toJson writes back
 * every field under the same keys that fromJson reads.
 */
#include "vpn.h"

Vpn Vpn::fromJson(const Json& j) {
    json::requireObject(j, "server record");
    Vpn v;
    // Only id and server_ip go through anyText. Both fall back to the text "null", the same as the
    // member defaults.
    v.id = json::anyText(j, "id", QStringLiteral("null"));
    v.serverIp = json::anyText(j, "server_ip", QStringLiteral("null"));
    v.serverType = json::text(j, "server_type");
    v.countryNames = json::text(j, "country_names");
    v.countryCode = json::text(j, "country_code");
    v.status = json::oneOrTrue(j, "status");
    v.city = json::text(j, "city");
    v.serverAddress = json::text(j, "server_address");
    v.username = json::text(j, "username");
    v.password = json::text(j, "password");
    v.remoteId = json::text(j, "remote_id");
    v.localId = json::text(j, "local_id");
    v.secretKey = json::optionalText(j, "secret_key");
    // A missing ping stays -1, as in the member default.
    v.ping = json::integer(j, "ping", -1);
    v.isChina = json::oneOrTrue(j, "is_china");
    return v;
}

Json Vpn::toJson() const {
    using json::str;
    Json j;
    j["id"] = str(id);
    j["server_ip"] = str(serverIp);
    j["server_type"] = str(serverType);
    j["country_names"] = str(countryNames);
    j["country_code"] = str(countryCode);
    j["status"] = status;
    j["city"] = str(city);
    j["server_address"] = str(serverAddress);
    j["username"] = str(username);
    j["password"] = str(password);
    j["remote_id"] = str(remoteId);
    j["local_id"] = str(localId);
    // An absent secret key is written as JSON null rather than left out, so the key is present in
    // every stored record.
    j["secret_key"] = secretKey ? Json(str(*secretKey)) : Json(nullptr);
    j["ping"] = ping;
    j["is_china"] = isChina;
    return j;
}
