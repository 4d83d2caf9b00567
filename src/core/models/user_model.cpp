/*
 * Reads and writes a user record. Numeric fields go through _integer, which accepts any JSON value
 * by its text and has a default per field. Optional texts stay empty when absent. toJson() writes
 * empty optionals as JSON null.
 */
#include "user_model.h"

qint64 UserModel::_integer(const Json& object, const char* key, qint64 fallback) {
    const Json* value = json::find(object, key);
    if (!value)
        return fallback;
    // The value is read as trimmed text, so the number 42 and the string " 42 " both give 42.
    const QString text = json::anyToText(*value).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    // Text that is not a whole base-10 number, such as "12.5" or "abc", gives the fallback rather
    // than a partial value.
    return ok ? number : fallback;
}

UserModel UserModel::fromJson(const Json& j) {
    json::requireObject(j, "user record");
    // A missing id becomes the literal text "null".
    UserModel u(json::anyText(j, "id", QStringLiteral("null")));
    u.name = json::optionalText(j, "name");
    u.email = json::optionalText(j, "email");
    u.phone = json::optionalText(j, "phone");
    u.image = json::optionalText(j, "image");
    u.dataUse = _integer(j, "data_use", 0);
    u.timeDuration = _integer(j, "time_duration", 0);
    // Defaults differ per field: bandwidth 10, status 1, the rest 0.
    u.bandwidth = _integer(j, "bandwidth", 10);
    u.status = _integer(j, "status", 1);
    u.refferCode = _integer(j, "reffer_code", 0);
    u.userCreated = json::optionalText(j, "user_created");
    return u;
}

Json UserModel::toJson() const {
    // An empty optional becomes JSON null rather than a missing key.
    auto text = [](const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); };
    auto number = [](const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); };
    Json j;
    j["id"] = id.toStdString();
    j["name"] = text(name);
    j["email"] = text(email);
    j["phone"] = text(phone);
    j["image"] = text(image);
    j["data_use"] = number(dataUse);
    j["time_duration"] = number(timeDuration);
    j["bandwidth"] = number(bandwidth);
    j["reffer_code"] = number(refferCode);
    j["status"] = number(status);
    j["user_created"] = text(userCreated);
    return j;
}
