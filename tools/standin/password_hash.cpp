/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 under a fresh random salt, and checks a password
 * against a stored text. make() joins the scheme, iteration count, salt and digest with '$'.
 * matches() splits them back and derives again with the stored values.
 */
#include "password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kIterations = 10000; // enough for a test tool, quick enough for many sign-ins
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;
const std::string kScheme = "pbkdf2-sha256";

// Writes two lowercase hex digits per byte, high half first: 0xa5 gives "a5".
std::string toHex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

bool fromHex(const std::string& text, std::vector<unsigned char>& bytes) {
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // The end check refuses a pair where only the first character parsed, such as "ag".
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

std::vector<unsigned char> derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  int iterations, std::size_t length) {
    std::vector<unsigned char> digest(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()), iterations,
                          EVP_sha256(), int(length), digest.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return digest;
}

} // namespace

std::string password_hash::make(const std::string& password) {
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), int(salt.size())) != 1)
        throw std::runtime_error("no random bytes for a salt");
    const auto digest = derive(password, salt, kIterations, kDigestBytes);
    // 16 salt bytes and 32 digest bytes give 32 and 64 hex digits after "pbkdf2-sha256$10000$".
    return kScheme + "$" + std::to_string(kIterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(digest.data(), digest.size());
}

bool password_hash::matches(const std::string& password, const std::string& stored) {
    std::array<std::string, 4> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The fourth part takes the rest of the text, so any extra '$' lands in the digest and
        // fails its hex decoding.
        const std::size_t end = i + 1 < parts.size() ? stored.find('$', start) : stored.size();
        if (end == std::string::npos)
            return false;
        parts[i] = stored.substr(start, end - start);
        start = end + 1;
    }
    int iterations = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // Malformed text returns false rather than throwing. An empty digest is refused, since
    // comparing zero bytes would match any password.
    if (parts[0] != kScheme || error != std::errc() || end != parts[1].data() + parts[1].size() ||
        iterations < 1 || !fromHex(parts[2], salt) || !fromHex(parts[3], expected) || expected.empty())
        return false;
    // Uses the stored iteration count and digest length, so texts made with other counts still
    // verify; CRYPTO_memcmp's timing does not depend on where the bytes differ.
    const auto digest = derive(password, salt, iterations, expected.size());
    return CRYPTO_memcmp(digest.data(), expected.data(), expected.size()) == 0;
}
