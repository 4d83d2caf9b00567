/*
 * Holds user accounts, bearer tokens and one-time codes in memory and answers the account
 * endpoints: login, sign-up, code-based password reset, profile update, user lookup, usage saving,
 * the active flag and device reports. Accounts are seeded from JSON at construction and keyed by
 * numeric id, and new ids come after every seeded one. Emails are trimmed and lower-cased before
 * they are stored or compared. Each handler first has the request check its body or form fields,
 * then validates and returns a Reply. Per-user endpoints go through owner, which ties the bearer
 * token to the given user_id. Codes from sendOtp go to stderr, and resetPassword consumes them.
 */
#include "accounts.h"

#include "password_hash.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <random>
#include <regex>
#include <stdexcept>
#include <vector>

namespace {

using Errors = std::vector<std::string>;

// Content types given to requireForm: saveData and setActive take multipart, and reportDevice
// takes URL-encoded.
const char* const kMultipart = "multipart/form-data";
const char* const kUrlEncoded = "application/x-www-form-urlencoded";

std::string normalisedEmail(std::string email) {
    const auto first = email.find_first_not_of(" \t");
    const auto last = email.find_last_not_of(" \t");
    email = first == std::string::npos ? std::string() : email.substr(first, last - first + 1);
    std::transform(email.begin(), email.end(), email.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return email;
}

std::string emailOf(const Json& body) {
    return normalisedEmail(body.at("email").get<std::string>());
}

bool isValidEmail(const std::string& email) {
    static const std::regex pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
    return std::regex_match(email, pattern);
}

// Adds at most one message; the required message takes precedence over the format message.
void checkEmail(const std::string& email, Errors& errors) {
    if (email.empty())
        errors.push_back("The email field is required.");
    else if (!isValidEmail(email))
        errors.push_back("The email field must be a valid email address.");
}

// Rules are checked in order and only the first failure is reported, so a short password that also
// mismatches its confirmation gives just the length message.
void checkNewPassword(const std::string& password, const std::string& confirmation, Errors& errors) {
    if (password.empty())
        errors.push_back("The password field is required.");
    else if (password.size() < Accounts::minPasswordLength)
        errors.push_back("The password field must be at least " +
                         std::to_string(Accounts::minPasswordLength) + " characters.");
    else if (password != confirmation)
        errors.push_back("The password field confirmation does not match.");
}

// Accepts only 1 to 18 decimal digits with no sign or blanks. Eighteen digits stay below the long
// long maximum, so stoll cannot overflow. "00042" gives 42, while "-5" and "1.5" give nothing.
std::optional<long long> decimal(const std::string& text) {
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return std::nullopt;
    return std::stoll(text);
}

// Each character is drawn from std::random_device: base 16 gives lower-case hex and base 10 plain
// digits.
std::string randomDigits(std::size_t count, unsigned base) {
    static const char digits[] = "0123456789abcdef";
    std::random_device random;
    std::uniform_int_distribution<unsigned> pick(0, base - 1);
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += digits[pick(random)];
    return text;
}

// Formats the current UTC time as "YYYY-MM-DD HH:MM:SS", the form used for account creation times.
std::string nowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

} // namespace

// Each seed needs an id, a name, an email, and either password_hash or a plain password that is
// hashed here. Other fields fall back to null, 0 or a bandwidth of 10. A seed repeating an id
// replaces the earlier one, and any JSON error is rethrown as runtime_error.
Accounts::Accounts(const Json& seeds) {
    try {
        for (const Json& seed : seeds) {
            Account account;
            account.id = seed.at("id").get<long long>();
            account.name = seed.at("name").get<std::string>();
            account.email = normalisedEmail(seed.at("email").get<std::string>());
            account.passwordHash = seed.contains("password_hash")
                                       ? seed.at("password_hash").get<std::string>()
                                       : password_hash::make(seed.at("password").get<std::string>());
            account.phone = seed.value("phone", Json());
            account.image = seed.value("image", Json());
            account.dataUse = seed.value("data_use", 0LL);
            account.timeDuration = seed.value("time_duration", 0LL);
            account.bandwidth = seed.value("bandwidth", 10LL);
            account.status = seed.value("status", 0LL);
            account.created = seed.value("user_created", nowUtc());
            // Keeps the next id above every seeded id: seeds 3 and 9 leave it at least 10,
            // whatever their order.
            m_nextId = std::max(m_nextId, account.id + 1);
            m_accounts[account.id] = std::move(account);
        }
    } catch (const Json::exception& error) {
        throw std::runtime_error(std::string("a seed account is malformed: ") + error.what());
    }
}

// reffer_code is derived as 100000 + id, so id 7 gives 100007; active is sent as 1 or 0.
Json Accounts::Account::toJson() const {
    return Json{{"id", id},
                {"name", name},
                {"email", email},
                {"phone", phone},
                {"image", image},
                {"data_use", dataUse},
                {"time_duration", timeDuration},
                {"bandwidth", bandwidth},
                {"status", status},
                {"reffer_code", 100000 + id},
                {"user_created", created},
                {"is_active", active ? 1 : 0}};
}

// Scans every account and compares emails exactly, so the argument must already be normalised, as
// stored emails are.
Accounts::Account* Accounts::byEmail(const std::string& email) {
    for (auto& [id, account] : m_accounts) {
        if (account.email == email)
            return &account;
    }
    return nullptr;
}

// Returns the account only when the bearer token is known, else 401, and the userId text equals
// the token's id in decimal, else 403; for id 5, "05" is refused. On refusal the reply to send is
// left in refusal.
Accounts::Account* Accounts::owner(const IncomingRequest& request, const std::string& userId,
                                   Reply& refusal) {
    const auto it = m_tokens.find(request.bearerToken());
    if (it == m_tokens.end()) {
        refusal = Reply::json(401, Json{{"message", "Unauthenticated."}});
        return nullptr;
    }
    if (userId != std::to_string(it->second)) {
        refusal = Reply::message(403, "error", "This action is unauthorized.");
        return nullptr;
    }
    return &m_accounts.at(it->second);
}

// The taken-email check runs only when name and email passed, and a match on self is ignored, so
// an account may keep its own email.
void Accounts::checkIdentity(const std::string& name, const std::string& email, const Account* self,
                             Errors& errors) {
    if (name.empty())
        errors.push_back("The name field is required.");
    checkEmail(email, errors);
    const Account* holder = errors.empty() ? byEmail(email) : nullptr;
    if (holder && holder != self)
        errors.push_back("The email has already been taken.");
}

// Issues a new 40-character hex token without removing older ones, so each login adds another
// valid token for the account.
std::string Accounts::signIn(const Account& account) {
    const std::string token = randomDigits(40, 16);
    m_tokens[token] = account.id;
    return token;
}

Reply Accounts::login(const IncomingRequest& request) {
    const Json body = request.requireJson({{"email"}, {"password"}, {"device_id"}, {"device_name"}});
    const std::string email = emailOf(body);
    const std::string password = body.at("password").get<std::string>();
    const std::string deviceId = body.at("device_id").get<std::string>();
    Errors errors;
    checkEmail(email, errors);
    if (password.empty())
        errors.push_back("The password field is required.");
    if (!errors.empty())
        return Reply::message(422, "error", errors);

    Account* account = byEmail(email);
    if (!account)
        return Reply::message(404, "error", "User Not Found!");
    if (!password_hash::matches(password, account->passwordHash))
        return Reply::message(401, "error", "Invalid Email or Password");
    // Correct credentials on an account with non-zero status answer 200 with type error and the
    // user object, but no token.
    if (account->status != 0) {
        return Reply::json(200, Json{{"type", "error"},
                                     {"text", "Your account has been suspended."},
                                     {"user", account->toJson()}});
    }
    // A device already recorded may always log in again; a new one is refused once maxDevices
    // distinct ids are stored.
    if (!account->devices.contains(deviceId) && account->devices.size() >= maxDevices)
        return Reply::message(403, "error", "You have reached the maximum allowed device logins");
    account->devices.insert(deviceId);
    return Reply::json(200, Json{{"type", "success"},
                                 {"text", "Login successful"},
                                 {"token", signIn(*account)},
                                 {"user", account->toJson()}});
}

Reply Accounts::signUp(const IncomingRequest& request) {
    const Json body = request.requireJson({{"email"},
                                           {"password"},
                                           {"password_confirmation"},
                                           {"name"},
                                           {"device_id"},
                                           {"device_name"},
                                           {"reffer_code", true}});
    const std::string name = body.at("name").get<std::string>();
    const std::string email = emailOf(body);
    const std::string password = body.at("password").get<std::string>();
    Errors errors;
    // Name, email and password checks all run, so a 422 may carry several messages at once.
    checkIdentity(name, email, nullptr, errors);
    checkNewPassword(password, body.at("password_confirmation").get<std::string>(), errors);
    if (!errors.empty())
        return Reply::message(422, "error", errors);

    Account account;
    // Takes the next id, and the sign-up device is recorded as the account's first device.
    account.id = m_nextId++;
    account.name = name;
    account.email = email;
    account.passwordHash = password_hash::make(password);
    account.created = nowUtc();
    account.devices.insert(body.at("device_id").get<std::string>());
    // stored refers to the map entry, so the token and the JSON describe the account as saved.
    const Account& stored = m_accounts[account.id] = std::move(account);
    return Reply::json(201, Json{{"type", "success"},
                                 {"text", "Registration successful"},
                                 {"token", signIn(stored)},
                                 {"user", stored.toJson()}});
}

Reply Accounts::sendOtp(const IncomingRequest& request) {
    const std::string email = emailOf(request.requireJson({{"email"}}));
    Errors errors;
    checkEmail(email, errors);
    if (!errors.empty())
        return Reply::message(422, "error", errors.front());
    Account* account = byEmail(email);
    if (!account)
        return Reply::message(200, "error", "User Not Found!");
    // A new code replaces any earlier one and stays valid for otpLifetime from now.
    account->otp = Otp{randomDigits(6, 10), std::chrono::steady_clock::now() + otpLifetime};
    // The stand-in sends no mail: its log is the mailbox.
    std::fprintf(stderr, "mail to %s: your one-time code is %s\n", email.c_str(), account->otp->code.c_str());
    return Reply::message(200, "success", "We have sent a verification code to your email.");
}

Reply Accounts::resetPassword(const IncomingRequest& request) {
    const Json body = request.requireJson({{"email"}, {"otp"}, {"password"}, {"password_confirmation"}});
    const std::string email = emailOf(body);
    Errors errors;
    checkEmail(email, errors);
    if (!errors.empty())
        return Reply::message(422, "error", errors.front());
    Account* account = byEmail(email);
    if (!account)
        return Reply::message(200, "error", "User Not Found!");
    // The code is checked before its expiry, so a wrong code sent after expiry still reports
    // Invalid OTP.
    if (!account->otp || account->otp->code != body.at("otp").get<std::string>())
        return Reply::message(200, "error", "Invalid OTP");
    if (std::chrono::steady_clock::now() > account->otp->expires)
        return Reply::message(200, "error", "The OTP has expired.");
    const std::string password = body.at("password").get<std::string>();
    checkNewPassword(password, body.at("password_confirmation").get<std::string>(), errors);
    if (!errors.empty())
        return Reply::message(200, "error", errors.front());

    account->passwordHash = password_hash::make(password);
    // The code is consumed so it cannot be used twice, and every token of the account is erased,
    // which ends all of its sessions.
    account->otp.reset();
    std::erase_if(m_tokens, [id = account->id](const auto& entry) { return entry.second == id; });
    return Reply::message(200, "success", "Password updated successfully");
}

Reply Accounts::updateProfile(const IncomingRequest& request) {
    const Json body = request.requireJson(
        {{"user_id"}, {"email"}, {"phone"}, {"password"}, {"password_confirmation"}, {"name"}});
    Reply refusal;
    // The body's user_id must belong to the bearer token before anything is changed.
    Account* account = owner(request, body.at("user_id").get<std::string>(), refusal);
    if (!account)
        return refusal;

    const std::string name = body.at("name").get<std::string>();
    const std::string email = emailOf(body);
    const std::string password = body.at("password").get<std::string>();
    Errors errors;
    checkIdentity(name, email, account, errors);
    // An empty password keeps the stored hash; only a non-empty one must pass the length and
    // confirmation rules.
    if (!password.empty())
        checkNewPassword(password, body.at("password_confirmation").get<std::string>(), errors);
    if (!errors.empty())
        return Reply::message(200, "error", errors.front());

    account->name = name;
    account->email = email;
    if (!password.empty())
        account->passwordHash = password_hash::make(password);
    return Reply::json(
        200,
        Json{{"type", "success"}, {"text", "Profile updated successfully"}, {"user", account->toJson()}});
}

Reply Accounts::user(const IncomingRequest& request, const std::string& id) {
    Reply refusal;
    const Account* account = owner(request, id, refusal);
    if (!account)
        return refusal;
    return Reply::json(200, account->toJson());
}

Reply Accounts::saveData(const IncomingRequest& request) {
    request.requireForm(kMultipart, {{"user_id"}, {"data_use"}, {"time_duration"}});
    Reply refusal;
    Account* account = owner(request, *request.field("user_id"), refusal);
    if (!account)
        return refusal;
    // Both values are parsed before either is stored, so one bad value leaves the account
    // unchanged.
    const auto dataUse = decimal(*request.field("data_use"));
    const auto timeDuration = decimal(*request.field("time_duration"));
    Errors errors;
    if (!dataUse)
        errors.push_back("The data use field must be an integer.");
    if (!timeDuration)
        errors.push_back("The time duration field must be an integer.");
    if (!errors.empty())
        return Reply::message(422, "error", errors);
    account->dataUse = *dataUse;
    account->timeDuration = *timeDuration;
    return Reply::message(200, "success", "Data saved successfully");
}

Reply Accounts::setActive(const IncomingRequest& request) {
    request.requireForm(kMultipart, {{"user_id"}, {"active"}});
    Reply refusal;
    Account* account = owner(request, *request.field("user_id"), refusal);
    if (!account)
        return refusal;
    const std::string active = *request.field("active");
    // Only the exact texts 0 and 1 are accepted.
    if (active != "0" && active != "1")
        return Reply::message(422, "error", Errors{"The selected active is invalid."});
    account->active = active == "1";
    return Reply::message(200, "success", "Status updated successfully");
}

Reply Accounts::reportDevice(const IncomingRequest& request) {
    request.requireForm(kUrlEncoded, {{"device_id"},
                                      {"device_name"},
                                      {"os_version"},
                                      {"platform"},
                                      {"language"},
                                      {"user_id", false, true}});
    // Beyond the form check, the only rule is a non-empty device_id; nothing is stored and user_id
    // is never read.
    if (request.field("device_id")->empty())
        return Reply::message(422, "error", Errors{"The device id field is required."});
    return Reply::message(200, "success", "Device reported");
}

// Returns the account's current code, expired or not, normalising the argument so case and
// surrounding blanks still match; returns nothing if the account is unknown or has no code.
std::optional<std::string> Accounts::otpFor(const std::string& email) const {
    for (const auto& [id, account] : m_accounts) {
        if (account.email == normalisedEmail(email) && account.otp)
            return account.otp->code;
    }
    return std::nullopt;
}
