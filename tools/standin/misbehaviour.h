#pragma once

#include "reply.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// How one endpoint answers wrongly for a test. Unless the connection is closed, the endpoint
// still does its work; only its reply changes.
struct Misbehaviour {
    std::string path;                   // as the request log names it: "server/all", "/media/x.png"
    std::chrono::milliseconds delay{0}; // waited before anything else
    std::optional<int> status;
    std::optional<std::string> body; // raw text in place of the reply's body
    std::optional<std::string> contentType;
    std::optional<std::size_t> sizeBytes; // the body cut or padded to exactly this many bytes
    bool close = false;                   // drop the connection without a reply
    bool endless = false;                 // send the headers, then a byte at a time until the client leaves
    int remaining = -1;                   // requests left to spoil; -1 until reset

    // {"path", "delay_ms", "status", "body", "content_type", "size_bytes", "close", "endless",
    //  "times"}. Throws std::invalid_argument on a malformed description.
    static Misbehaviour fromJson(const Json& description);
    // The status, body and content type changed as described.
    Reply applyTo(Reply reply) const;
};

// The misbehaviours in force; the newest one for a path wins.
class Misbehaviours {
public:
    void add(Misbehaviour misbehaviour) { m_list.push_back(std::move(misbehaviour)); }
    void clear() { m_list.clear(); }
    // The misbehaviour for a request to `path`, using up one of its turns.
    std::optional<Misbehaviour> take(const std::string& path);

private:
    std::vector<Misbehaviour> m_list;
};
