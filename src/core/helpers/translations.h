#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

struct TranslationEntry {
    const char* key;
    const char* en;
    const char* zh;
};

// The translation table and the translation layer's current locale.
class AppTranslations {
public:
    static const std::vector<TranslationEntry>& entries();
    // Language code to (key to text); exactly "en" and "zh".
    static const QHash<QString, QHash<QString, QString>>& table();

    // The locale the translation layer uses; nothing until the frame or the language controller sets it.
    static void setLocale(const std::optional<QString>& languageCode) { s_locale = languageCode; }
    static const std::optional<QString>& locale() { return s_locale; }

    // The layer's language, else the stored "lan", else "en".
    static QString currentLanguageCode();
    // The key map of the current language; empty, with a console line, for a language without table.
    static QHash<QString, QString> current();

    // The text of `key` in the current language, or the key itself when the table lacks it.
    static QString text(const QString& key);
    // The same, with every "@" + parameter name replaced by the parameter's value.
    static QString text(const QString& key, const QHash<QString, QString>& params);

private:
    static inline std::optional<QString> s_locale;
};
