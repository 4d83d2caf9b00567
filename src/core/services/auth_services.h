#pragma once

#include "helpers/json_read.h"
#include "models/user_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The account requests: sign-in, sign-up, password reset, profile update and the local sign-out.
// Failures are shown as notices here; callers only react to a result or its absence.
class AuthService {
public:
    QCoro::Task<std::optional<UserModel>> login(QString email, QString password);
    QCoro::Task<std::optional<UserModel>> registerAccount(QString name, QString email, QString password,
                                                          QString confirmPassword);
    // The reply object on success, an empty object when the service refused, nothing otherwise.
    QCoro::Task<std::optional<Json>> forgotSendOTP(QString email);
    QCoro::Task<std::optional<Json>> forgotAccount(QString email, QString otp, QString password,
                                                   QString confirmPassword);
    QCoro::Task<std::optional<UserModel>> profileUpdate(QString name, QString email, QString password,
                                                        QString confirmPassword);
    void logout();
};

// The service's message ("text": a string, a list of strings or null) as text for the user.
QString apiMessage(const Json& raw, const QString& fallback);
