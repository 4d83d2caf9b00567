/*
 * Holds the locale the screens show and switches it. The constructor starts from the stored "lan"
 * preference when the store is open, otherwise from "en". changeLocale passes a new code to the
 * translation layer, the field and the store, then emits changed.
 */
#include "language_controller.h"

#include "helpers/pref.h"
#include "helpers/translations.h"

#include <QVariantMap>

LanguageController::LanguageController(QObject* parent)
    : QObject(parent), m_locale(Pref::isOpen() ? Pref::lan() : QStringLiteral("en")) {}

QVariantList LanguageController::languages() const {
    return {
        QVariantMap{{QStringLiteral("code"), QStringLiteral("en")},
                    {QStringLiteral("name"), QStringLiteral("English")}},
        QVariantMap{{QStringLiteral("code"), QStringLiteral("zh")},
                    {QStringLiteral("name"), QStringLiteral("简体中文")}},
    };
}

QString LanguageController::translate(const QString& key) const {
    return AppTranslations::text(key);
}

void LanguageController::changeLocale(const QString& code) {
    // The translation layer switches before changed() fires, so a listener that calls translate()
    // in its handler already gets the new language.
    AppTranslations::setLocale(code);
    m_locale = code;
    Pref::setLan(code);
    emit changed();
}
