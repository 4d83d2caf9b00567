/*
 * Turns entries() into per-language key-to-text maps once. It resolves the language from the
 * layer's locale, then the stored "lan" preference, then "en". It then looks texts up by key and
 * substitutes "@name" parameters.
 */
#include "translations.h"

#include "pref.h"

#include <QDebug>

const QHash<QString, QHash<QString, QString>>& AppTranslations::table() {
    // Built once in a function-local static. Each entry adds to both "en" and "zh"; for a
    // duplicate key, insert keeps the later entry's text.
    static const QHash<QString, QHash<QString, QString>> languages = [] {
        QHash<QString, QHash<QString, QString>> result;
        for (const TranslationEntry& entry : entries()) {
            result[QStringLiteral("en")].insert(QString::fromUtf8(entry.key), QString::fromUtf8(entry.en));
            result[QStringLiteral("zh")].insert(QString::fromUtf8(entry.key), QString::fromUtf8(entry.zh));
        }
        return result;
    }();
    return languages;
}

QString AppTranslations::currentLanguageCode() {
    if (s_locale)
        return *s_locale;
    // Pref is read only while it is open, so calls made before it opens get "en".
    return Pref::isOpen() ? Pref::lan() : QStringLiteral("en");
}

QHash<QString, QString> AppTranslations::current() {
    const QString code = currentLanguageCode();
    const auto it = table().constFind(code);
    if (it == table().constEnd()) {
        qInfo().noquote() << "Missing translations for language: " + code;
        return {};
    }
    return it.value();
}

QString AppTranslations::text(const QString& key) {
    // A missing key returns the key itself, e.g. "connect" when no table has it.
    const QHash<QString, QString> texts = current();
    return texts.value(key, key);
}

QString AppTranslations::text(const QString& key, const QHash<QString, QString>& params) {
    QString result = text(key);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        result.replace(QLatin1Char('@') + it.key(), it.value());
    return result;
}
