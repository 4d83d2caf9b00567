#pragma once

#include "controllers/auth_controller.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The account forms' rules: when a form counts as ready, the main button's colours, and what each
// form sends (which fields are trimmed and how passwords are compared). The screens only check
// that no field is empty before they submit.
class AuthForms : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Every field holds at least one character; blanks count.
    Q_INVOKABLE static bool ready(const QStringList& fields);
    // Gold when ready, else gold dimmed over the page (0.35 over #1A1D24 dark, 0.45 over white light).
    Q_INVOKABLE static QColor authButtonColor(bool ready, bool dark);
    // White labels turn `textPrimary` on a light button (luminance above 0.6).
    Q_INVOKABLE static QColor labelColor(const QColor& text, const QColor& button, const QColor& textPrimary);

    // Each submits its form and answers "" when the request was started, or the key of the
    // message to show instead ("password_not_match", "enter_your_valid_email").
    // Sign-in: the e-mail trimmed, the password exactly as typed.
    Q_INVOKABLE static QString signIn(AuthController* controller, const QString& email,
                                      const QString& password);
    // Sign-up: passwords compared as typed, every field sent trimmed.
    Q_INVOKABLE static QString signUp(AuthController* controller, const QString& name, const QString& email,
                                      const QString& password, const QString& confirm);
    // Send code: needs a non-blank e-mail, sent trimmed.
    Q_INVOKABLE static QString sendCode(AuthController* controller, const QString& email);
    // Reset: passwords compared trimmed, every field sent trimmed.
    Q_INVOKABLE static QString resetPassword(AuthController* controller, const QString& email,
                                             const QString& otp, const QString& password,
                                             const QString& confirm);
    // Profile: every field sent trimmed; the service compares the passwords.
    Q_INVOKABLE static QString updateProfile(AuthController* controller, const QString& name,
                                             const QString& email, const QString& password,
                                             const QString& confirm);
};
