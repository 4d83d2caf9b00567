#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Follows one key of the preference store: `value` is the stored value (undefined when absent)
// and changes, with `revision`, after every write or removal of the key.
//
//   PrefKey { id: user; key: "userData" }
//   Text { text: JSON.parse(user.value || "{}").name ?? "" }
class PrefKey : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(int revision READ revision NOTIFY valueChanged)

public:
    explicit PrefKey(QObject* parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString& key);
    QVariant value() const;
    int revision() const { return m_revision; }

signals:
    void keyChanged();
    void valueChanged();

private:
    QString m_key;
    int m_revision = 0;
};
