/*
 * Runs the account requests of AuthService as coroutines started without being awaited. Each task
 * keeps a QPointer to the controller and a LoadingScope, so isLoading is true while the request is
 * out and is cleared on every return path; after the await a task stops if the controller was
 * destroyed meanwhile. Successes store the returned user and ask the navigator to move on; a sent
 * code starts the one-second countdown that onOtpTick runs down.
 */
#include "auth_controller.h"

#include "helpers/log_redaction.h"
#include "helpers/my_dialogs.h"

#include <QDebug>
#include <QPointer>

#include <functional>

namespace {

// A reply counts as success only if it is a JSON object whose "type" is the string "success"; no
// reply, a non-object, or a missing or non-string type all mean failure.
bool isSuccess(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object())
        return false;
    const auto type = reply->find("type");
    return type != reply->end() && type->is_string() && type->get<std::string>() == "success";
}

// Clears the busy flag however the request ends, unless the controller went away meanwhile.
class LoadingScope {
public:
    // Sets the flag at once; the destructor clears it when the coroutine frame ends, on a normal
    // or an early co_return alike.
    LoadingScope(QPointer<AuthController> controller, std::function<void(bool)> set)
        : m_controller(std::move(controller)), m_set(std::move(set)) {
        m_set(true);
    }
    ~LoadingScope() {
        // Checked through the QPointer, so a controller deleted during the await is never touched
        // by the setter.
        if (m_controller)
            m_set(false);
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    QPointer<AuthController> m_controller;
    std::function<void(bool)> m_set;
};

} // namespace

AuthController::AuthController(QObject* parent) : Controller(parent) {
    m_otpTimer.setInterval(std::chrono::seconds(1));
    connect(&m_otpTimer, &QTimer::timeout, this, &AuthController::onOtpTick);
}

void AuthController::setLoading(bool loading) {
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void AuthController::setOtpSent(bool sent) {
    if (m_isOtpSent == sent)
        return;
    m_isOtpSent = sent;
    emit isOtpSentChanged();
}

void AuthController::setHideNewPassword(bool hide) {
    if (m_hideNewPassword == hide)
        return;
    m_hideNewPassword = hide;
    emit hideNewPasswordChanged();
    emit updated();
}

void AuthController::setHideConfirmPassword(bool hide) {
    if (m_hideConfirmPassword == hide)
        return;
    m_hideConfirmPassword = hide;
    emit hideConfirmPasswordChanged();
    emit updated();
}

QCoro::Task<> AuthController::loginTask(QString email, QString password) {
    QPointer<AuthController> self(this);
    LoadingScope busy(self, [this](bool on) { setLoading(on); });
    const std::optional<UserModel> user = co_await m_authService.login(email, password);
    // A failed sign-in returns without a dialog here; the busy flag is still cleared by busy's
    // destructor.
    if (!self || !user)
        co_return;
    m_user = *user;
    emit replaceAllRequested(QStringLiteral("SplashScreen"));
}

QCoro::Task<> AuthController::registerTask(QString name, QString email, QString password,
                                           QString confirmPassword) {
    QPointer<AuthController> self(this);
    LoadingScope busy(self, [this](bool on) { setLoading(on); });
    const std::optional<UserModel> user =
        co_await m_authService.registerAccount(name, email, password, confirmPassword);
    if (!self || !user)
        co_return;
    m_user = *user;
    emit replaceAllRequested(QStringLiteral("MainScreen"));
}

QCoro::Task<> AuthController::sendOtpTask(QString email) {
    QPointer<AuthController> self(this);
    LoadingScope busy(self, [this](bool on) { setLoading(on); });
    const std::optional<Json> reply = co_await m_authService.forgotSendOTP(email);
    if (!self)
        co_return;
    // The reply is logged through redactedForLog; "null" is logged when the service returned
    // nothing.
    qInfo().noquote() << "sendOtp:" << (reply ? redactedForLog(*reply) : QStringLiteral("null"));
    if (isSuccess(reply)) {
        setOtpSent(true);
        // isOtpSent goes back to false only when onOtpTick finishes the countdown.
        startOtpTimer();
        MyDialogs::show(QStringLiteral("Success"), QStringLiteral("OTP sent successfully"));
    } else {
        MyDialogs::show(QStringLiteral("Error"), QStringLiteral("Failed to send OTP"));
    }
}

QCoro::Task<> AuthController::forgotAccountTask(QString email, QString otp, QString password,
                                                QString confirmPassword) {
    QPointer<AuthController> self(this);
    LoadingScope busy(self, [this](bool on) { setLoading(on); });
    const std::optional<Json> reply =
        co_await m_authService.forgotAccount(email, otp, password, confirmPassword);
    if (!self)
        co_return;
    qInfo().noquote() << "forgotAccount:" << (reply ? redactedForLog(*reply) : QStringLiteral("null"));
    if (isSuccess(reply)) {
        emit closeRequested();
        MyDialogs::show(QStringLiteral("Success"), QStringLiteral("Password reset successfully"));
    } else {
        MyDialogs::show(QStringLiteral("Error"), QStringLiteral("Failed to reset password"));
    }
}

QCoro::Task<> AuthController::profileUpdateTask(QString name, QString email, QString password,
                                                QString confirmPassword) {
    QPointer<AuthController> self(this);
    LoadingScope busy(self, [this](bool on) { setLoading(on); });
    const std::optional<UserModel> user =
        co_await m_authService.profileUpdate(name, email, password, confirmPassword);
    // The destroyed-controller check comes first, so a controller that went away shows no dialog;
    // unlike login, a failed update shows an error.
    if (!self)
        co_return;
    if (!user) {
        MyDialogs::show(QStringLiteral("Error"), QStringLiteral("Profile Update Failed"));
        co_return;
    }
    m_user = *user;
    emit closeRequested();
    MyDialogs::show(QStringLiteral("Success"), QStringLiteral("Profile Updated Successfully"));
}

void AuthController::logout() {
    m_authService.logout();
    emit replaceAllRequested(QStringLiteral("MainScreen"));
}

void AuthController::startOtpTimer() {
    m_otpCountdown = kOtpSeconds;
    emit otpCountdownChanged();
    m_otpTimer.start();
}

// Sets the count and the sent flag without starting m_otpTimer, so the shown number stays where it
// was put.
void AuthController::_previewCountdown(int secondsLeft) {
    m_otpCountdown = secondsLeft;
    emit otpCountdownChanged();
    setOtpSent(true);
}

void AuthController::onOtpTick() {
    // The tick after the count reaches 0 ends it: from kOtpSeconds 60, ticks 1 to 60 count down to
    // 0 and tick 61 stops the timer and clears isOtpSent.
    if (m_otpCountdown < 1) {
        m_otpTimer.stop();
        setOtpSent(false);
    } else {
        --m_otpCountdown;
        emit otpCountdownChanged();
    }
    emit updated();
}
