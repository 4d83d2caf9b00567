#pragma once

#include "controllers/language_controller.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The interface language in QML. Texts are read with qsTr("key") (see KeyTranslator); a switch
// retranslates every binding at once. `appName` is the product name in the current language.
class AppLanguage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Language)
    QML_SINGLETON
    Q_PROPERTY(QString locale READ locale NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(QString appName READ appName NOTIFY changed)
    Q_PROPERTY(bool isChinese READ isChinese NOTIFY changed)

public:
    explicit AppLanguage(QQmlEngine* engine);
    static AppLanguage* create(QQmlEngine* engine, QJSEngine*) { return new AppLanguage(engine); }

    QString locale() const { return m_controller.locale(); }
    QVariantList languages() const { return m_controller.languages(); }
    QString appName() const;
    bool isChinese() const;

    // The text of `key` with every "@name" replaced by params[name]. Not followed by bindings:
    // bind to qsTr(key) when the text must change with the language.
    Q_INVOKABLE QString text(const QString& key, const QVariantMap& params = {}) const;
    // Switches the language, stores "lan" and refreshes every screen.
    Q_INVOKABLE void changeLocale(const QString& code);

signals:
    void changed();

private:
    QQmlEngine* m_engine;
    LanguageController m_controller;
};
