#pragma once

#include "helpers/registry.h"
#include "models/user_model.h"
#include "services/auth_services.h"

#include <QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>

// The account screens' controller: sign-in, sign-up, password reset with a one-time code, profile
// update and sign-out; the busy flag, the code countdown and the reset screen's password toggles.
// Where to go after a success is announced with replaceAllRequested/closeRequested; the window's
// navigator carries it out.
class AuthController : public Controller {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isOtpSent READ isOtpSent NOTIFY isOtpSentChanged)
    Q_PROPERTY(int otpCountdown READ otpCountdown NOTIFY otpCountdownChanged)
    Q_PROPERTY(
        bool hideNewPassword READ hideNewPassword WRITE setHideNewPassword NOTIFY hideNewPasswordChanged)
    Q_PROPERTY(bool hideConfirmPassword READ hideConfirmPassword WRITE setHideConfirmPassword NOTIFY
                   hideConfirmPasswordChanged)

public:
    static constexpr int kOtpSeconds = 60;

    explicit AuthController(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isOtpSent() const { return m_isOtpSent; }
    int otpCountdown() const { return m_otpCountdown; }
    bool hideNewPassword() const { return m_hideNewPassword; }
    void setHideNewPassword(bool hide);
    bool hideConfirmPassword() const { return m_hideConfirmPassword; }
    void setHideConfirmPassword(bool hide);
    const UserModel& user() const { return m_user; }

    // The screens call these; each runs its request without being awaited.
    Q_INVOKABLE void login(const QString& email, const QString& password) { loginTask(email, password); }
    Q_INVOKABLE void registerAccount(const QString& name, const QString& email, const QString& password,
                                     const QString& confirmPassword) {
        registerTask(name, email, password, confirmPassword);
    }
    Q_INVOKABLE void sendOtp(const QString& email) { sendOtpTask(email); }
    Q_INVOKABLE void forgotAccount(const QString& email, const QString& otp, const QString& password,
                                   const QString& confirmPassword) {
        forgotAccountTask(email, otp, password, confirmPassword);
    }
    Q_INVOKABLE void profileUpdate(const QString& name, const QString& email, const QString& password,
                                   const QString& confirmPassword) {
        profileUpdateTask(name, email, password, confirmPassword);
    }
    // Clears the stored sign-in data and starts again on the main screen.
    Q_INVOKABLE void logout();

    QCoro::Task<> loginTask(QString email, QString password);
    QCoro::Task<> registerTask(QString name, QString email, QString password, QString confirmPassword);
    QCoro::Task<> sendOtpTask(QString email);
    QCoro::Task<> forgotAccountTask(QString email, QString otp, QString password, QString confirmPassword);
    QCoro::Task<> profileUpdateTask(QString name, QString email, QString password, QString confirmPassword);

    // Counts down from 60 once a tick; the code may be asked for again on the tick after 0.
    void startOtpTimer();
    // Screenshots only: shows a running countdown at `secondsLeft`, without a timer.
    Q_INVOKABLE void _previewCountdown(int secondsLeft);
    // Tests shorten the countdown's second.
    void setTickInterval(std::chrono::milliseconds interval) { m_otpTimer.setInterval(interval); }

signals:
    void isLoadingChanged();
    void isOtpSentChanged();
    void otpCountdownChanged();
    void hideNewPasswordChanged();
    void hideConfirmPasswordChanged();
    // A general update (every countdown tick).
    void updated();
    // Replace every screen by `screen` ("SplashScreen", "MainScreen").
    void replaceAllRequested(const QString& screen);
    // Close the screen on top.
    void closeRequested();

private:
    void setLoading(bool loading);
    void setOtpSent(bool sent);
    void onOtpTick();

    AuthService m_authService;
    UserModel m_user{QStringLiteral("0")};
    bool m_isLoading = false;
    bool m_isOtpSent = false;
    int m_otpCountdown = kOtpSeconds;
    bool m_hideNewPassword = true;
    bool m_hideConfirmPassword = true;
    QTimer m_otpTimer;
};
