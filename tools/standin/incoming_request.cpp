/*
 * Turns an httplib request into the plain record that the routes and the request log use, and
 * checks bodies against lists of expected fields. from() copies the request line, headers and
 * connection details but leaves body and form empty. requireJson and requireForm throw
 * MalformedRequest, so a route calls one of them before reading values.
 */
#include "incoming_request.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

const std::string kApiPrefix = "/api/";

// The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Each field becomes a [name, value] array rather than an object member, so repeated names and
// their order survive in the log.
Json fieldsToJson(const Fields& fields) {
    Json list = Json::array();
    for (const auto& [name, value] : fields)
        list.push_back(Json::array({name, value}));
    return list;
}

// Every given name must be expected, and every expected name that is not optional must be given.
template <typename Names> void checkNames(const Names& given, std::initializer_list<FieldRule> rules) {
    for (const std::string& name : given) {
        const bool expected = std::any_of(rules.begin(), rules.end(),
                                          [&name](const FieldRule& rule) { return name == rule.name; });
        if (!expected)
            throw MalformedRequest("unexpected field \"" + name + "\"");
        // Form fields may repeat. With rules {email, password optional}, the input {email, email}
        // throws here, and {password} throws "missing field" below.
        if (std::count(given.begin(), given.end(), name) > 1)
            throw MalformedRequest("field \"" + name + "\" given twice");
    }
    for (const FieldRule& rule : rules) {
        if (!rule.optional && std::find(given.begin(), given.end(), rule.name) == given.end())
            throw MalformedRequest(std::string("missing field \"") + rule.name + "\"");
    }
}

} // namespace

IncomingRequest IncomingRequest::from(const httplib::Request& request, const std::string& fallbackHost) {
    // httplib files the connection's addresses among the headers.
    static const std::set<std::string> connectionEntries = {"remote_addr", "remote_port", "local_addr",
                                                            "local_port"};
    IncomingRequest in;
    in.method = request.method;
    in.target = request.target;
    in.path = request.path;
    // Takes the raw, still-encoded text after the first '?': "/x?a=1" gives "a=1".
    if (const auto mark = request.target.find('?'); mark != std::string::npos)
        in.query = request.target.substr(mark + 1);
    for (const auto& [name, value] : request.headers) {
        // Names are lower-cased both for this check and when stored, so header() must be given
        // lower-case names.
        if (!connectionEntries.contains(lowerCase(name)))
            in.headers.emplace_back(lowerCase(name), value);
    }
    in.remoteAddress = request.remote_addr;
    in.remotePort = request.remote_port;
    in.localPort = request.local_port;
    const std::string host = request.get_header_value("Host");
    in.baseUrl = "http://" + (host.empty() ? fallbackHost : host);
    return in;
}

std::string IncomingRequest::endpoint() const {
    // "/api/server/all" yields "server/all"; "/media/x.png" comes back whole.
    return path.compare(0, kApiPrefix.size(), kApiPrefix) == 0 ? path.substr(kApiPrefix.size()) : path;
}

std::string IncomingRequest::header(const std::string& lowerCaseName) const {
    // The first of repeated headers wins; an absent header and an empty one both give "".
    for (const auto& [name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

bool IncomingRequest::hasContentType(const std::string& type) const {
    // The type must match exactly or be followed by parameters: "application/json; charset=utf-8"
    // passes for "application/json", but "application/jsonp" does not. `type` must be lower case.
    const std::string value = lowerCase(contentType());
    return value.compare(0, type.size(), type) == 0 &&
           (value.size() == type.size() || value[type.size()] == ';');
}

std::string IncomingRequest::bearerToken() const {
    const std::string value = header("authorization");
    const std::string prefix = "Bearer ";
    // The prefix is case-sensitive, so "bearer abc" gives "".
    if (value.compare(0, prefix.size(), prefix) != 0)
        return {};
    return value.substr(prefix.size());
}

std::optional<std::string> IncomingRequest::field(const std::string& name) const {
    // The first field of that name wins; an absent field gives nullopt, unlike header() and
    // queryValue(), which give "".
    for (const auto& [key, value] : form) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::string IncomingRequest::queryValue(const std::string& name) const {
    for (const auto& [key, value] : decodeUrlEncoded(query)) {
        if (key == name)
            return value;
    }
    return {};
}

Json IncomingRequest::requireJson(std::initializer_list<FieldRule> rules) const {
    if (!hasContentType("application/json"))
        throw MalformedRequest("the body must be sent as application/json, not \"" + contentType() + "\"");
    // Bad JSON parses to a discarded value, which fails the object check like any non-object.
    Json object = Json::parse(body, nullptr, false);
    if (!object.is_object())
        throw MalformedRequest("the body is not a JSON object");
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items())
        names.push_back(name);
    checkNames(names, rules);
    for (const FieldRule& rule : rules) {
        const auto it = object.find(rule.name);
        // Absent optional fields are skipped; null passes only where the rule is nullable.
        if (it != object.end() && !it->is_string() && !(rule.nullable && it->is_null()))
            throw MalformedRequest(std::string("field \"") + rule.name + "\" must be a string");
    }
    return object;
}

// Only names are checked here; values are read afterwards with field().
void IncomingRequest::requireForm(const std::string& type, std::initializer_list<FieldRule> rules) const {
    if (!hasContentType(type))
        throw MalformedRequest("the body must be sent as " + type + ", not \"" + contentType() + "\"");
    std::vector<std::string> names;
    for (const auto& [name, value] : form)
        names.push_back(name);
    checkNames(names, rules);
}

Fields IncomingRequest::decodeUrlEncoded(const std::string& text) {
    Fields fields;
    std::size_t start = 0;
    // The `<=` lets the pair after the last '&' be read. Empty pairs are skipped, and a pair
    // without '=' gets an empty value: "a=1&&b" gives (a, 1) and (b, "").
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            const std::string name = pair.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            fields.emplace_back(httplib::detail::decode_url(name, true),
                                httplib::detail::decode_url(value, true));
        }
        start = end + 1;
    }
    return fields;
}

Json IncomingRequest::toJson() const {
    Json headerObject = Json::object();
    // A header given twice keeps only its last value here.
    for (const auto& [name, value] : headers)
        headerObject[name] = value;
    // A body that is not valid JSON, or not sent as JSON, is logged with "json" set to null.
    Json parsed = hasContentType("application/json") ? Json::parse(body, nullptr, false) : Json();
    if (parsed.is_discarded())
        parsed = nullptr;
    return Json{{"method", method},
                {"path", endpoint()},
                {"target", target},
                {"query", query},
                {"headers", headerObject},
                {"content_type", contentType()},
                {"body", body},
                {"form", fieldsToJson(form)},
                {"json", parsed},
                {"remote_addr", remoteAddress}};
}
