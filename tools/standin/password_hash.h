#pragma once

#include <string>

// Passwords are kept only as salted PBKDF2-SHA256 digests, written as
// "pbkdf2-sha256$<iterations>$<salt, hex>$<digest, hex>".
namespace password_hash {

std::string make(const std::string& password);
// False also for a stored text that is not in the form above.
bool matches(const std::string& password, const std::string& stored);

} // namespace password_hash
