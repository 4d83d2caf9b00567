#pragma once

#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::ordered_json;

// What the stand-in answers to one request.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    // Text that is not UTF-8 (a binary body kept in the request log) is written with replacement
    // characters rather than failing.
    static Reply json(int status, const Json& value) {
        return {status, value.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json"};
    }
    // The service's action envelope: "type" ("success" or "error") and "text" (a string or a list).
    static Reply message(int status, const char* type, const Json& text) {
        return json(status, Json{{"type", type}, {"text", text}});
    }
    static Reply notFound() { return json(404, Json{{"message", "Not Found"}}); }
};
