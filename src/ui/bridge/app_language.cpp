/*
 * Exposes the language controller to QML. Its change signal is forwarded as this object's, and the
 * engine is retranslated after each locale switch.
 */
#include "app_language.h"

#include "helpers/config.h"
#include "helpers/translations.h"

#include <QQmlEngine>

AppLanguage::AppLanguage(QQmlEngine* engine) : m_engine(engine) {
    connect(&m_controller, &LanguageController::changed, this, &AppLanguage::changed);
}

QString AppLanguage::appName() const {
    return Config::appName();
}

bool AppLanguage::isChinese() const {
    return AppTranslations::currentLanguageCode() == QLatin1String("zh");
}

QString AppLanguage::text(const QString& key, const QVariantMap& params) const {
    // Every parameter is turned into text before substitution; e.g. {count: 3} fills "@count" with
    // "3".
    QHash<QString, QString> values;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        values.insert(it.key(), it.value().toString());
    return AppTranslations::text(key, values);
}

void AppLanguage::changeLocale(const QString& code) {
    m_controller.changeLocale(code);
    // Without an engine only the controller switches, and nothing is retranslated.
    if (m_engine)
        m_engine->retranslate();
}
