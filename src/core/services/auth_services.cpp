/*
 * Sends the account requests as JSON POSTs and turns the replies into stored state and user
 * notices. Login and sign-up store the token and user in Pref, and the two password-reset steps
 * share resetStep. profileUpdate is the only request that adds the Bearer token. Service messages
 * pass through apiMessage, which swaps known English texts for translations. In every request, a
 * missing or unreadable reply is caught, shown as a notice, and the result is empty.
 */
#include "auth_services.h"

#include "helpers/log_redaction.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "services/api_services.h"
#include "services/http_client.h"

#include <QDebug>
#include <QHash>

namespace {

HttpRequest jsonPost(const QString& path, const Json& body) {
    HttpRequest request;
    request.method = "POST";
    request.url = HttpClient::apiUrl(path);
    request.headers = JsonHeader;
    request.body = HttpRequest::Body::Json;
    // The body is the serialised JSON object; no Bearer header is added here.
    request.json = QByteArray::fromStdString(body.dump());
    return request;
}

// Stores the signed-in user and the service's running totals.
void storeUser(const UserModel& user) {
    Pref::setUserModel(user);
    // Totals the user record lacks are stored as 0, replacing the earlier ones.
    Pref::setTotalDataUsage(user.dataUse.value_or(0));
    Pref::setTotalConnectionTime(user.timeDuration.value_or(0));
}

void storeToken(const Json& reply) {
    const Json* token = json::find(reply, "token");
    // A missing or non-string token stores empty text, which replaces any earlier token.
    Pref::setToken(token && token->is_string() ? json::qstr(token->get<std::string>()) : QString());
}

const Json& requireUser(const Json& reply) {
    const Json* user = json::find(reply, "user");
    // In login and profileUpdate this throw is caught, so a reply without a user ends in the error
    // notice.
    if (!user)
        throw JsonReadError("the reply has no user");
    return *user;
}

// Refreshes the account totals on a client of its own, which carries the new token.
QCoro::Task<> refreshAccountInBackground() {
    // The APIs constructor reads the token from Pref, so this client uses the token storeToken has
    // just saved. It lives in the coroutine frame until the refresh ends.
    APIs client;
    co_await client.refreshAccount();
}

QString text(const char* key) {
    return AppTranslations::text(QString::fromLatin1(key));
}

} // namespace

QString apiMessage(const Json& raw, const QString& fallback) {
    static const QHash<QString, QString> known = {
        {QStringLiteral("Invalid Phone or Password"), QStringLiteral("invalid_email_or_password")},
        {QStringLiteral("Invalid Email or Password"), QStringLiteral("invalid_email_or_password")},
        {QStringLiteral("User Not Found!"), QStringLiteral("user_not_found")},
        {QStringLiteral("You have reached the maximum allowed device logins"),
         QStringLiteral("max_device_logins")},
        {QStringLiteral("The email has already been taken."), QStringLiteral("email_taken")},
        {QStringLiteral("The email field must be a valid email address."),
         QStringLiteral("enter_your_valid_email")},
        {QStringLiteral("The password field confirmation does not match."),
         QStringLiteral("password_not_match")},
    };
    // A single value is wrapped so that one loop handles both shapes. A null raw gives no texts
    // and so the fallback.
    const Json list = raw.is_array() ? raw : Json::array({raw});
    QStringList texts;
    for (const Json& item : list) {
        // Non-string items are turned into text, and null or blank items are dropped. Example:
        // ["The email has already been taken.", "  "] yields only the translation of email_taken.
        // An unknown message is shown as sent.
        const QString message = item.is_null() ? QString() : json::anyToText(item).trimmed();
        if (message.isEmpty())
            continue;
        const auto key = known.constFind(message);
        texts << (key == known.constEnd() ? message : AppTranslations::text(key.value()));
    }
    return texts.isEmpty() ? fallback : texts.join(QLatin1Char('\n'));
}

QCoro::Task<std::optional<UserModel>> AuthService::login(QString email, QString password) {
    const QString deviceId = APIs::getDeviceId();
    const QString deviceName = APIs::getDeviceName();
    Json body;
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["device_id"] = deviceId.toStdString();
    body["device_name"] = deviceName.toStdString();
    const HttpResponse response = co_await HttpClient::send(jsonPost(QStringLiteral("login"), body));
    try {
        if (!response.gotReply())
            throw JsonReadError(response.error.toStdString());
        const Json reply = json::parse(response.body);
        // The token is stored for any 200 reply. The user is signed in only when its "status" is
        // the number 0; otherwise control falls through to the failure notice.
        if (response.status == 200) {
            storeToken(reply);
            qInfo().noquote() << redactedForLog(reply);
            const Json& user = requireUser(reply);
            const Json* status = json::find(user, "status");
            if (status && status->is_number() && status->get<double>() == 0) {
                const UserModel signedIn = UserModel::fromJson(user);
                storeUser(signedIn);
                // The returned task is not awaited, so the totals refresh does not hold up the
                // sign-in result.
                refreshAccountInBackground();
                co_return signedIn;
            }
        }
        const Json* message = json::find(reply, "text");
        MyDialogs::show(text("login_failed"), apiMessage(message ? *message : Json(), text("login_failed")));
    } catch (const std::exception& e) {
        MyDialogs::show(text("login_failed"), text("network_error"));
        qInfo().noquote() << "Login Failed: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<UserModel>>
AuthService::registerAccount(QString name, QString email, QString password, QString confirmPassword) {
    const QString deviceId = APIs::getDeviceId();
    const QString deviceName = APIs::getDeviceName();
    Json body;
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["password_confirmation"] = confirmPassword.toStdString();
    body["name"] = name.toStdString();
    body["device_id"] = deviceId.toStdString();
    body["device_name"] = deviceName.toStdString();
    // The referral code is always sent as JSON null.
    body["reffer_code"] = nullptr;
    const HttpResponse response = co_await HttpClient::send(jsonPost(QStringLiteral("register"), body));
    try {
        if (!response.gotReply())
            throw JsonReadError(response.error.toStdString());
        const Json reply = json::parse(response.body);
        qInfo().noquote() << redactedForLog(reply);
        Json message;
        // Both 200 and 201 count as success. Unlike login, the user's status is not checked, and a
        // reply without a user falls through to the failure notice.
        if (response.status == 200 || response.status == 201) {
            storeToken(reply);
            if (const Json* user = json::find(reply, "user")) {
                const UserModel registered = UserModel::fromJson(*user);
                storeUser(registered);
                co_return registered;
            }
        }
        if (const Json* found = json::find(reply, "text"))
            message = *found;
        MyDialogs::show(text("register_failed"), apiMessage(message, text("register_failed")));
    } catch (const std::exception& e) {
        qInfo().noquote() << QString::fromUtf8(e.what());
        MyDialogs::show(text("register_failed"), text("network_error"));
    }
    co_return std::nullopt;
}

namespace {

// The two steps of the password reset share one pattern.
QCoro::Task<std::optional<Json>> resetStep(QString path, Json body, QString title) {
    // There are four outcomes. Any status but 200 gives nothing, with no notice. A "success" type
    // gives the reply. Any other type shows the service's text and gives an empty object. A thrown
    // error shows its text and gives nothing.
    const HttpResponse response = co_await HttpClient::send(jsonPost(path, body));
    try {
        if (!response.gotReply())
            throw JsonReadError(response.error.toStdString());
        if (response.status != 200)
            co_return std::nullopt;
        const Json reply = json::parse(response.body);
        const Json* type = json::find(reply, "type");
        if (type && type->is_string() && type->get<std::string>() == "success")
            co_return reply;
        MyDialogs::show(title, json::text(reply, "text"));
        co_return Json::object();
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        MyDialogs::show(title, error);
        qInfo().noquote() << title + QStringLiteral(": ") + error;
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<Json>> AuthService::forgotSendOTP(QString email) {
    Json body;
    body["email"] = email.toStdString();
    co_return co_await resetStep(QStringLiteral("forget-password-get-otp"), body,
                                 QStringLiteral("Send OTP Failed"));
}

QCoro::Task<std::optional<Json>> AuthService::forgotAccount(QString email, QString otp, QString password,
                                                            QString confirmPassword) {
    Json body;
    body["email"] = email.toStdString();
    body["otp"] = otp.toStdString();
    body["password"] = password.toStdString();
    body["password_confirmation"] = confirmPassword.toStdString();
    co_return co_await resetStep(QStringLiteral("forget-password-update"), body,
                                 QStringLiteral("Forgot Password Failed"));
}

QCoro::Task<std::optional<UserModel>> AuthService::profileUpdate(QString name, QString email,
                                                                 QString password, QString confirmPassword) {
    const QString title = QStringLiteral("Profile Update Failed");
    Json body;
    // The user id comes from the stored user, and the phone is always sent as empty text.
    body["user_id"] = Pref::userModel().id.toStdString();
    body["email"] = email.toStdString();
    body["phone"] = "";
    body["password"] = password.toStdString();
    body["password_confirmation"] = confirmPassword.toStdString();
    body["name"] = name.toStdString();
    HttpRequest request = jsonPost(QStringLiteral("profile-update"), body);
    request.headers |= BearerHeader;
    request.token = Pref::token();
    const HttpResponse response = co_await HttpClient::send(request);
    try {
        if (!response.gotReply())
            throw JsonReadError(response.error.toStdString());
        const Json reply = json::parse(response.body);
        qInfo().noquote() << redactedForLog(reply);
        // A refused status is only logged, with no notice to the user.
        if (response.status != 200)
            co_return std::nullopt;
        const Json* type = json::find(reply, "type");
        if (type && type->is_string() && type->get<std::string>() == "success") {
            const UserModel updated = UserModel::fromJson(requireUser(reply));
            storeUser(updated);
            co_return updated;
        }
        const Json* message = json::find(reply, "text");
        // Without a "text" key, a generic message is shown.
        MyDialogs::show(title, message ? json::anyToText(*message) : QStringLiteral("Something went wrong!"));
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        qInfo().noquote() << error;
        MyDialogs::show(title, error);
    }
    co_return std::nullopt;
}

void AuthService::logout() {
    // Only local data is cleared; no request is sent to the service.
    Pref::clearAuthData();
}
