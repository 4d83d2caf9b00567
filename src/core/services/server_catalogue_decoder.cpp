/*
 * Walks a JSON array of server records with simdjson's on-demand parser and decodes one element
 * per call to next. Each element is first read into a fixed array indexed by Field. When every
 * known field holds a string, a signed 64-bit integer, a boolean or null, toVpn builds the server
 * directly. Otherwise, or when toVpn refuses, the element is rewound and its raw text is parsed
 * into a Json tree for Vpn::fromJson. The Reader keeps the padded text, the parser and the
 * iterators alive between calls.
 */
#include "server_catalogue_decoder.h"

#include "helpers/json_read.h"

#include <simdjson.h>

#include <array>
#include <string_view>
#include <variant>

namespace ondemand = simdjson::ondemand;

namespace {

// Order must match kKeys; FieldCount sizes both arrays.
enum Field {
    Id,
    ServerIp,
    ServerType,
    CountryNames,
    CountryCode,
    Status,
    City,
    ServerAddress,
    Username,
    Password,
    RemoteId,
    LocalId,
    SecretKey,
    Ping,
    IsChina,
    FieldCount
};

constexpr std::array<std::string_view, FieldCount> kKeys = {
    "id",        "server_ip", "server_type",    "country_names", "country_code",
    "status",    "city",      "server_address", "username",      "password",
    "remote_id", "local_id",  "secret_key",     "ping",          "is_china"};

// A field's value in a plain record; std::monostate stands for missing or null.
using Plain = std::variant<std::monostate, QString, qint64, bool>;

// A key given twice holds its last value, as in the document tree.
struct PlainRecord {
    std::array<Plain, FieldCount> values;
};

// Linear search over the 15 keys; -1 marks a key that readPlainRecord skips.
int fieldIndex(std::string_view key) {
    for (int i = 0; i < FieldCount; ++i) {
        if (kKeys[i] == key)
            return i;
    }
    return -1;
}

// Reads a scalar into `out`; false for what only the general reader handles (floats, integers
// beyond 64 signed bits, lists, objects).
bool readPlain(ondemand::value value, Plain& out) {
    switch (value.type()) {
    case ondemand::json_type::string: {
        const std::string_view text = value.get_string();
        out = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return true;
    }
    case ondemand::json_type::number:
        // Example: 3.5 or 2^63 are not signed integers, so the element goes to the general reader.
        if (value.get_number_type() != ondemand::number_type::signed_integer)
            return false;
        out = qint64(int64_t(value.get_int64()));
        return true;
    case ondemand::json_type::boolean:
        out = bool(value.get_bool());
        return true;
    case ondemand::json_type::null:
        out = std::monostate();
        // Confirms the literal is really null.
        return value.is_null();
    default:
        return false;
    }
}

bool readPlainRecord(ondemand::object object, PlainRecord& record) {
    for (auto field : object) {
        const int index = fieldIndex(field.unescaped_key());
        if (index < 0)
            continue;
        // One known field that cannot be read plainly sends the whole element to the general
        // reader. Unknown keys are skipped without being read.
        if (!readPlain(field.value(), record.values[index]))
            return false;
    }
    return true;
}

// The rules of json::anyText: text as it is, numbers and true/false as JSON writes them.
QString anyText(const Plain& value, const QString& fallback) {
    // Example: "x" gives "x", 42 gives "42", true gives "true", and missing or null gives
    // `fallback`.
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* number = std::get_if<qint64>(&value))
        return QString::number(*number);
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    return fallback;
}

// True only for true or the integer 1; 0, 2, "1" and null give false.
bool oneOrTrue(const Plain& value) {
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag;
    const auto* number = std::get_if<qint64>(&value);
    return number && *number == 1;
}

// The record as `Vpn::fromJson` reads it, or nothing where that would refuse the record (the
// general reader then refuses it with its own message).
std::optional<Vpn> toVpn(const PlainRecord& record) {
    const auto& v = record.values;
    std::optional<Vpn> server(std::in_place);
    bool accepted = true;
    // Missing or null gives "". A number or boolean also gives "" and marks the record refused.
    auto text = [&](Field field) {
        if (std::holds_alternative<std::monostate>(v[field]))
            return QString();
        const auto* value = std::get_if<QString>(&v[field]);
        accepted = accepted && value;
        return value ? *value : QString();
    };
    // Any scalar is accepted here; missing or null becomes "null".
    server->id = anyText(v[Id], QStringLiteral("null"));
    server->serverIp = anyText(v[ServerIp], QStringLiteral("null"));
    server->serverType = text(ServerType);
    server->countryNames = text(CountryNames);
    server->countryCode = text(CountryCode);
    server->status = oneOrTrue(v[Status]);
    server->city = text(City);
    server->serverAddress = text(ServerAddress);
    server->username = text(Username);
    server->password = text(Password);
    server->remoteId = text(RemoteId);
    server->localId = text(LocalId);
    // Assigned only when the key holds a value; otherwise left as the default.
    if (!std::holds_alternative<std::monostate>(v[SecretKey]))
        server->secretKey = text(SecretKey);
    // An integer is taken. Missing or null leaves the default. Text or a boolean refuses the
    // record.
    if (const auto* ping = std::get_if<qint64>(&v[Ping]))
        server->ping = *ping;
    else
        accepted = accepted && std::holds_alternative<std::monostate>(v[Ping]);
    server->isChina = oneOrTrue(v[IsChina]);
    if (!accepted)
        server.reset();
    return server;
}

// One element: read straight when it is plain, else by the general reader from its text.
std::optional<Vpn> readServer(ondemand::object object, const std::function<bool(const QString&)>& wanted) {
    PlainRecord record;
    if (readPlainRecord(object, record)) {
        // Asked before toVpn, so unwanted records are never built.
        if (!wanted(anyText(record.values[ServerType], QString())))
            return std::nullopt;
        if (std::optional<Vpn> server = toVpn(record))
            return server;
    }
    // Rewinds the object so raw_json can return its whole text. This path is also taken after
    // toVpn refused, so Vpn::fromJson raises its own error.
    object.reset();
    const std::string_view raw = object.raw_json();
    const Json item = Json::parse(raw);
    json::requireObject(item, "server");
    if (!wanted(json::anyText(item, "server_type", QString())))
        return std::nullopt;
    return Vpn::fromJson(item);
}

} // namespace

// Declaration order matters: members are destroyed in reverse, so the iterators, document and
// parser go before the text they point into.
struct ServerCatalogueDecoder::Reader {
    simdjson::padded_string text;
    ondemand::parser parser;
    ondemand::document document;
    ondemand::array array;
    ondemand::array_iterator current;
    ondemand::array_iterator end;
};

ServerCatalogueDecoder::ServerCatalogueDecoder(const QByteArray& reply,
                                               std::function<bool(const QString& serverType)> wanted)
    : m_reader(std::make_unique<Reader>()), m_wanted(std::move(wanted)) {
    Reader& r = *m_reader;
    // Copied into padded storage because simdjson reads past the end of the text.
    r.text = simdjson::padded_string(reply.constData(), size_t(reply.size()));
    r.document = r.parser.iterate(r.text);
    r.array = r.document.get_array();
    r.current = r.array.begin();
    r.end = r.array.end();
}

ServerCatalogueDecoder::~ServerCatalogueDecoder() = default;

bool ServerCatalogueDecoder::next(std::optional<Vpn>& server) {
    Reader& r = *m_reader;
    // Cleared first, so an unwanted element leaves `server` empty.
    server.reset();
    if (r.current == r.end)
        return false;
    ondemand::value element = *r.current;
    if (element.type() != ondemand::json_type::object)
        throw JsonReadError("server is not a JSON object");
    server = readServer(element.get_object(), m_wanted);
    // Advanced only after a successful read, so after a throw the iterator still points at the
    // failing element.
    ++r.current;
    return true;
}
