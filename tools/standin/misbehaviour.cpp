/*
 * Builds test misbehaviours from JSON descriptions, rejecting unknown keys and out-of-range
 * values. It applies one to a reply by overriding the status, body and content type and fixing the
 * body length. It also keeps a list from which the newest match for a path is taken, each take
 * using up one turn.
 */
#include "misbehaviour.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace {

// An absent key and a JSON null both give nothing; a value of another type becomes
// std::invalid_argument naming the key.
template <typename T> std::optional<T> optionalValue(const Json& description, const char* key) {
    const auto it = description.find(key);
    if (it == description.end() || it->is_null())
        return std::nullopt;
    try {
        return it->get<T>();
    } catch (const Json::exception&) {
        throw std::invalid_argument(std::string("\"") + key + "\" has the wrong type");
    }
}

} // namespace

Misbehaviour Misbehaviour::fromJson(const Json& description) {
    if (!description.is_object())
        throw std::invalid_argument("a misbehaviour is a JSON object");
    static const char* const known[] = {"path",       "delay_ms", "status",  "body", "content_type",
                                        "size_bytes", "close",    "endless", "times"};
    for (const auto& [key, value] : description.items()) {
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            throw std::invalid_argument("unknown key \"" + key + "\"");
    }

    Misbehaviour misbehaviour;
    misbehaviour.path = optionalValue<std::string>(description, "path").value_or("");
    // "/api/server/all" becomes "server/all" to match the request log's names; "/media/x.png" is
    // kept as it is.
    if (misbehaviour.path.rfind("/api/", 0) == 0)
        misbehaviour.path.erase(0, 5);
    if (misbehaviour.path.empty())
        throw std::invalid_argument("\"path\" is required");
    const long long delay = optionalValue<long long>(description, "delay_ms").value_or(0);
    if (delay < 0)
        throw std::invalid_argument("\"delay_ms\" must not be negative");
    misbehaviour.delay = std::chrono::milliseconds(delay);
    misbehaviour.status = optionalValue<int>(description, "status");
    if (misbehaviour.status && (*misbehaviour.status < 100 || *misbehaviour.status > 599))
        throw std::invalid_argument("\"status\" must be an HTTP status code");
    misbehaviour.body = optionalValue<std::string>(description, "body");
    misbehaviour.contentType = optionalValue<std::string>(description, "content_type");
    if (const auto size = optionalValue<long long>(description, "size_bytes")) {
        if (*size < 0)
            throw std::invalid_argument("\"size_bytes\" must not be negative");
        misbehaviour.sizeBytes = std::size_t(*size);
    }
    misbehaviour.close = optionalValue<bool>(description, "close").value_or(false);
    misbehaviour.endless = optionalValue<bool>(description, "endless").value_or(false);
    misbehaviour.remaining = optionalValue<int>(description, "times").value_or(-1);
    // Without "times" the count is -1, meaning unlimited, and an explicit -1 is accepted the same
    // way; 0 and anything below -1 are refused.
    if (misbehaviour.remaining == 0 || misbehaviour.remaining < -1)
        throw std::invalid_argument("\"times\" must be positive");
    return misbehaviour;
}

Reply Misbehaviour::applyTo(Reply reply) const {
    if (status)
        reply.status = *status;
    if (body)
        reply.body = *body;
    if (contentType)
        reply.contentType = *contentType;
    if (sizeBytes) {
        // Padding of random letters: a repeated pattern would compress so well that clients
        // refuse it as a decompression bomb before any size limit of their own comes into play.
        static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        // Seeded with the size, so the same size always gives the same padding.
        std::minstd_rand random(*sizeBytes);
        // Longer bodies are cut and shorter ones padded: with size_bytes 5, "abcdefg" becomes
        // "abcde", while "abc" gains two random letters.
        reply.body.resize(std::min(reply.body.size(), *sizeBytes));
        reply.body.reserve(*sizeBytes);
        while (reply.body.size() < *sizeBytes)
            reply.body += letters[random() % (sizeof letters - 1)];
    }
    return reply;
}

std::optional<Misbehaviour> Misbehaviours::take(const std::string& path) {
    // Searching from the back makes the most recently added misbehaviour for the path win.
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
        if (it->path != path)
            continue;
        Misbehaviour found = *it;
        // The copy is taken before the count drops. With times 2, the first take leaves 1, and the
        // second leaves 0 and erases the entry; -1 never reaches the erase. std::next(it).base()
        // is the forward iterator to the same element.
        if (it->remaining > 0 && --it->remaining == 0)
            m_list.erase(std::next(it).base());
        return found;
    }
    return std::nullopt;
}
