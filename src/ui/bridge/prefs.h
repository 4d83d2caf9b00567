#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The preference store in QML: typed reads of any key and the writes that screens make. To follow
// a key, use PrefKey.
class Prefs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString text(const QString& key, const QString& fallback = {}) const;
    Q_INVOKABLE bool flag(const QString& key, bool fallback = false) const;
    Q_INVOKABLE qint64 number(const QString& key, qint64 fallback = 0) const;

    Q_INVOKABLE bool isIntro() const;
    Q_INVOKABLE void setIsIntro(bool intro);
};
