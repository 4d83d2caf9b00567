#include "log_redaction.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 6> kSecretKeys = {"token", "password", "password_confirmation", "otp",
                                                         "email", "phone"};

void redact(Json& value) {
    if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            const bool secret = std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
            if (secret && !item.is_null())
                item = "[redacted]";
            else
                redact(item);
        }
    } else if (value.is_array()) {
        for (Json& item : value)
            redact(item);
    }
}

} // namespace

QString redactedForLog(const Json& value) {
    Json copy = value;
    redact(copy);
    return json::qstr(copy.dump());
}
