/*
 * Wraps nlohmann ordered JSON in readers that treat a missing key and a null value alike and
 * report parse and type problems as JsonReadError. Every keyed reader looks its key up through
 * find, so a container that is not an object also counts as missing.
 */
#include "json_read.h"

namespace json {

Json parse(const QByteArray& text) {
    try {
        // Library parse errors are rethrown as JsonReadError, so callers catch one exception type.
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::exception& e) {
        throw JsonReadError(e.what());
    }
}

Json parse(const QString& text) {
    // The text is encoded as UTF-8 and handed to the byte overload, which does the parsing.
    return parse(text.toUtf8());
}

const Json& requireObject(const Json& value, const char* what) {
    if (!value.is_object())
        throw JsonReadError(std::string(what) + " is not a JSON object");
    return value;
}

const Json* find(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString anyToText(const Json& value) {
    if (value.is_string())
        return qstr(value.get_ref<const std::string&>());
    return qstr(value.dump());
}

static JsonReadError typeError(const char* key, const char* expected, const Json& value) {
    // Builds messages such as "id" should be a string, not number, using the library's type name.
    return JsonReadError(std::string("\"") + key + "\" should be " + expected + ", not " + value.type_name());
}

QString text(const Json& object, const char* key, const QString& fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw typeError(key, "a string", *value);
    return qstr(value->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw typeError(key, "a string", *value);
    return qstr(value->get_ref<const std::string&>());
}

QString anyText(const Json& object, const char* key, const QString& fallback) {
    const Json* value = find(object, key);
    return value ? anyToText(*value) : fallback;
}

qint64 integer(const Json& object, const char* key, qint64 fallback) {
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    if (!value->is_number_integer())
        throw typeError(key, "an integer", *value);
    return value->get<qint64>();
}

bool oneOrTrue(const Json& object, const char* key) {
    const Json* value = find(object, key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Anything else reads as false, including the string "1" and the float 1.0.
    return value->is_number_integer() && value->get<qint64>() == 1;
}

} // namespace json
