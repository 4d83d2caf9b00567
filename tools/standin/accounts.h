#pragma once

#include "incoming_request.h"
#include "reply.h"

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The service's accounts: sign-in, sign-up, password reset by one-time code, profile update, the
// account record with its usage totals, and the activity and device reports. Everything lives in
// memory; passwords only as salted digests. Requests of the wrong shape throw MalformedRequest.
class Accounts {
public:
    static constexpr std::size_t maxDevices = 3;
    static constexpr std::size_t minPasswordLength = 6;
    static constexpr std::chrono::minutes otpLifetime{10};

    // `seeds`: the account records of accounts.json, each with a "password_hash" (or, for quick
    // experiments, a plain "password") in place of the password. Throws std::runtime_error on a
    // malformed seed.
    explicit Accounts(const Json& seeds);

    Reply login(const IncomingRequest& request);
    Reply signUp(const IncomingRequest& request);
    Reply sendOtp(const IncomingRequest& request);
    Reply resetPassword(const IncomingRequest& request);
    Reply updateProfile(const IncomingRequest& request);
    Reply user(const IncomingRequest& request, const std::string& id);
    Reply saveData(const IncomingRequest& request);
    Reply setActive(const IncomingRequest& request);
    Reply reportDevice(const IncomingRequest& request);

    // The one-time code last sent to `email`.
    std::optional<std::string> otpFor(const std::string& email) const;

private:
    struct Otp {
        std::string code;
        std::chrono::steady_clock::time_point expires;
    };
    struct Account {
        long long id = 0;
        std::string name;
        std::string email;
        std::string passwordHash;
        Json phone = nullptr;
        Json image = nullptr;
        long long dataUse = 0;
        long long timeDuration = 0;
        long long bandwidth = 10;
        long long status = 0; // 0: may sign in
        std::string created;
        std::set<std::string> devices;
        bool active = false;
        std::optional<Otp> otp;

        Json toJson() const;
    };

    Account* byEmail(const std::string& email);
    // The account whose Bearer token the request carries, if it is also the one `userId` names;
    // otherwise nothing, with the reply that refuses the request in `refusal`.
    Account* owner(const IncomingRequest& request, const std::string& userId, Reply& refusal);
    // A name is given, the e-mail address is well-formed and no account but `self` has it.
    void checkIdentity(const std::string& name, const std::string& email, const Account* self,
                       std::vector<std::string>& errors);
    std::string signIn(const Account& account);

    long long m_nextId = 1;
    std::map<long long, Account> m_accounts;
    std::map<std::string, long long> m_tokens;
};
