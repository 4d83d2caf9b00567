#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// The interface language: the current locale, the languages offered, lookup and switching.
class LanguageController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)

public:
    explicit LanguageController(QObject* parent = nullptr);

    QString locale() const { return m_locale; }
    // [{code: "en", name: "English"}, {code: "zh", name: "简体中文"}]
    QVariantList languages() const;

    Q_INVOKABLE QString translate(const QString& key) const;
    // Switches the translation layer, stores "lan" and notifies.
    Q_INVOKABLE void changeLocale(const QString& code);

signals:
    void changed();

private:
    QString m_locale;
};
