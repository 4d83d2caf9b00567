#pragma once

#include "reply.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A request whose method, content type or body shape no client of the service would send.
class MalformedRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One expected field of a request body.
struct FieldRule {
    const char* name;
    bool nullable = false; // JSON bodies: null is allowed besides a string
    bool optional = false; // the field may be left out
};

// One request as the routes see it and as the request log keeps it: form fields keep the order in
// which they arrived, JSON bodies keep their key order.
struct IncomingRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string path;   // decoded, without the query
    std::string query;  // the raw text after "?"
    Fields headers;     // names in lower case
    std::string body;   // empty for multipart bodies, whose parts land in `form`
    Fields form;        // multipart or URL-encoded fields
    std::string remoteAddress;
    int remotePort = -1;
    int localPort = -1;
    std::string baseUrl; // "http://" + the Host the client used

    // Everything but the body.
    static IncomingRequest from(const httplib::Request& request, const std::string& fallbackHost);

    // The path that the request log and misbehaviours use: API paths without "/api/".
    std::string endpoint() const;
    std::string header(const std::string& lowerCaseName) const;
    std::string contentType() const { return header("content-type"); }
    bool hasContentType(const std::string& type) const;
    // The value of "Authorization: Bearer <token>", "" when absent or empty.
    std::string bearerToken() const;
    std::optional<std::string> field(const std::string& name) const;
    std::string queryValue(const std::string& name) const;

    // The body as a JSON object holding exactly `rules`, each value a string (or null where
    // allowed). Throws MalformedRequest otherwise.
    Json requireJson(std::initializer_list<FieldRule> rules) const;
    // Form fields sent as `contentType` ("multipart/form-data" or
    // "application/x-www-form-urlencoded"), exactly `rules`. Throws MalformedRequest otherwise.
    void requireForm(const std::string& contentType, std::initializer_list<FieldRule> rules) const;

    // Splits an application/x-www-form-urlencoded text, decoding names and values.
    static Fields decodeUrlEncoded(const std::string& text);

    Json toJson() const;
};
