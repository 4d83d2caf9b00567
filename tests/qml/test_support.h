#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

// What the QML tests need from outside QML: a fresh store, the system's appearance, the user
// notices from the core side, and a registered service client.
class TestSupport : public QObject {
    Q_OBJECT

public:
    // Opens the store in a temporary directory and keeps every request on loopback.
    bool prepare();

    // Empties the store, the registry and the forced system appearance; back to English.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void setSystemDark(bool dark);
    Q_INVOKABLE bool hasKey(const QString& key) const;
    Q_INVOKABLE bool storedFlag(const QString& key) const;
    Q_INVOKABLE QString storedText(const QString& key) const;
    Q_INVOKABLE void setIntro(bool intro);
    Q_INVOKABLE void storeText(const QString& key, const QString& value);
    Q_INVOKABLE void removeKey(const QString& key);
    Q_INVOKABLE void postError(const QString& message);
    Q_INVOKABLE void postSuccess(const QString& message);
    Q_INVOKABLE void registerApis();

private:
    QTemporaryDir m_storeDir;
};
