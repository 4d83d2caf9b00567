/*
 * Static helpers behind the account screens: when a form is ready, the main button's fill and
 * label colour, and the submit calls. Each submit trims fields, checks what it must, and hands the
 * request to the auth controller. It returns an empty string once its checks pass, even with a
 * null controller, when nothing is sent. It returns a message key when it stops early.
 */
#include "auth_forms.h"

#include "palette.h"

#include <cmath>

// An empty list counts as ready. A field holding only spaces is not empty, so it counts as filled.
bool AuthForms::ready(const QStringList& fields) {
    for (const QString& field : fields)
        if (field.isEmpty())
            return false;
    return true;
}

QColor AuthForms::authButtonColor(bool ready, bool dark) {
    const QColor gold = QColor::fromRgba(kBrandGold);
    if (ready)
        return gold;
    const QColor under = dark ? QColor(0x1A, 0x1D, 0x24) : QColor(Qt::white);
    const double alpha = dark ? 0.35 : 0.45;
    // Straight alpha blend per channel, rounded to the nearest integer. For example, a gold
    // channel of 200 over white at 0.45 gives 200*0.45 + 255*0.55 = 230.25, which becomes 230.
    const auto mix = [alpha](int top, int bottom) {
        return int(std::lround(top * alpha + bottom * (1 - alpha)));
    };
    return QColor(mix(gold.red(), under.red()), mix(gold.green(), under.green()),
                  mix(gold.blue(), under.blue()));
}

QColor AuthForms::labelColor(const QColor& text, const QColor& button, const QColor& textPrimary) {
    // Relative luminance from sRGB channels: each channel is linearised first, then weighted
    // 0.2126/0.7152/0.0722. Pure white gives 1.0.
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(button.redF()) + 0.7152 * linear(button.greenF()) + 0.0722 * linear(button.blueF());
    // Only exactly white text is swapped; any other text colour comes back unchanged whatever the
    // button.
    return text == QColor(Qt::white) && luminance > 0.6 ? textPrimary : text;
}

QString AuthForms::signIn(AuthController* controller, const QString& email, const QString& password) {
    // A null controller sends nothing but still reports success.
    if (controller)
        controller->login(email.trimmed(), password);
    return {};
}

QString AuthForms::signUp(AuthController* controller, const QString& name, const QString& email,
                          const QString& password, const QString& confirm) {
    // Compared before trimming, so "abc " and "abc" do not match, yet matching passwords are sent
    // trimmed.
    if (password != confirm)
        return QStringLiteral("password_not_match");
    if (controller)
        controller->registerAccount(name.trimmed(), email.trimmed(), password.trimmed(), confirm.trimmed());
    return {};
}

QString AuthForms::sendCode(AuthController* controller, const QString& email) {
    // A blank or all-space e-mail is rejected before anything is sent.
    if (email.trimmed().isEmpty())
        return QStringLiteral("enter_your_valid_email");
    if (controller)
        controller->sendOtp(email.trimmed());
    return {};
}

QString AuthForms::resetPassword(AuthController* controller, const QString& email, const QString& otp,
                                 const QString& password, const QString& confirm) {
    // Unlike sign-up, trailing or leading spaces do not make the passwords differ here.
    if (password.trimmed() != confirm.trimmed())
        return QStringLiteral("password_not_match");
    if (controller)
        controller->forgotAccount(email.trimmed(), otp.trimmed(), password.trimmed(), confirm.trimmed());
    return {};
}

QString AuthForms::updateProfile(AuthController* controller, const QString& name, const QString& email,
                                 const QString& password, const QString& confirm) {
    // No local check at all; an empty key always comes back.
    if (controller)
        controller->profileUpdate(name.trimmed(), email.trimmed(), password.trimmed(), confirm.trimmed());
    return {};
}
