#pragma once

// Lenient and strict readers for service replies and stored records.
//  - A missing or null key gives the field's default.
//  - Identifiers are turned into text whatever their JSON type.
//  - A plainly wrong type throws JsonReadError, which the calling operation catches.

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

// Parses text into ordered JSON; throws JsonReadError on malformed text.
Json parse(const QByteArray& text);
Json parse(const QString& text);

// Throws JsonReadError unless `value` is a JSON object; `what` names it in the message.
const Json& requireObject(const Json& value, const char* what);

// The value under `key`, or nothing when it is missing or null.
const Json* find(const Json& object, const char* key);

// The text form of any JSON value: strings as they are, everything else as its JSON text.
QString anyToText(const Json& value);

// A string, or `fallback` when missing or null; another type throws.
QString text(const Json& object, const char* key, const QString& fallback = {});
// A string or nothing (missing or null); another type throws.
std::optional<QString> optionalText(const Json& object, const char* key);
// Any JSON value turned into text, or `fallback` when missing or null.
QString anyText(const Json& object, const char* key, const QString& fallback);
// A JSON integer, or `fallback` when missing or null; another type throws.
qint64 integer(const Json& object, const char* key, qint64 fallback);
// True only for the number 1 or the boolean true.
bool oneOrTrue(const Json& object, const char* key);

inline std::string str(const QString& text) {
    return text.toStdString();
}
inline QString qstr(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace json
