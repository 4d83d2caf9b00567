#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;
class KeyValueStore;

// One named box of the key-value store. Values are typed (text, boolean, integer); a write is
// durable when it returns: it survives a crash of the process that made it.
class KeyValueBox : public QObject {
    Q_OBJECT
public:
    enum class Type { Text = 0, Boolean = 1, Integer = 2 };

    const QString& name() const { return m_name; }

    bool contains(const QString& key) const;
    // The stored value with its type, or nothing when the key is absent.
    std::optional<QVariant> value(const QString& key) const;
    std::optional<Type> typeOf(const QString& key) const;
    QStringList keys() const;

    bool putText(const QString& key, const QString& value);
    bool putBool(const QString& key, bool value);
    bool putInt(const QString& key, qint64 value);
    bool remove(const QString& key);
    bool clear();

signals:
    // Sent after a write or removal of `key` has been committed.
    void changed(const QString& key);

private:
    friend class KeyValueStore;
    KeyValueBox(KeyValueStore* store, const QString& name);
    bool put(const QString& key, Type type, const QVariant& value);

    KeyValueStore* m_store;
    QString m_name;
};

// The SQLite file that holds every box. Created with mode 0600 in the given directory.
class KeyValueStore {
public:
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating when needed) "<directory>/store.sqlite". Nothing on failure, with `error` set.
    static std::unique_ptr<KeyValueStore> open(const QString& directory, QString* error = nullptr);

    KeyValueBox* box(const QString& name);
    const QString& path() const { return m_path; }

private:
    friend class KeyValueBox;
    KeyValueStore(sqlite3* db, const QString& path);

    sqlite3* m_db;
    QString m_path;
    QHash<QString, KeyValueBox*> m_boxes;
};
