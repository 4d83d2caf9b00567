/*
 * Keeps typed key-value pairs for many named boxes in one SQLite table keyed by the pair (box,
 * key). KeyValueStore::open prepares the file and schema and owns the connection. box hands out
 * one KeyValueBox per name, created on first request and deleted with the store. Each box method
 * prepares a fresh Statement on the shared connection, binds the box name and key, and steps it.
 * Writes emit changed only after the step has completed.
 */
#include "key_value_store.h"

#include <QDebug>
#include <QDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves m_stmt null, and callers check ok() before stepping.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the UTF-8 buffer is destroyed when
        // this method returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    int step() { return sqlite3_step(m_stmt); }
    QString text(int column) const {
        // The byte count is passed so the text is read with its exact length.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    // On failure SQLite returns an allocated message, which is logged and then released with
    // sqlite3_free.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        qWarning() << "Key-value store:" << sql << "failed:" << message;
        sqlite3_free(message);
        return false;
    }
    return true;
}

} // namespace

KeyValueBox::KeyValueBox(KeyValueStore* store, const QString& name) : m_store(store), m_name(name) {}

bool KeyValueBox::contains(const QString& key) const {
    return typeOf(key).has_value();
}

std::optional<KeyValueBox::Type> KeyValueBox::typeOf(const QString& key) const {
    Statement st(m_store->m_db, "SELECT type FROM entries WHERE box = ?1 AND key = ?2");
    st.bind(1, m_name);
    st.bind(2, key);
    if (!st.ok() || st.step() != SQLITE_ROW)
        return std::nullopt;
    // The stored integer is cast straight to Type; 0, 1 and 2 match the enum values.
    return Type(sqlite3_column_int(st.get(), 0));
}

std::optional<QVariant> KeyValueBox::value(const QString& key) const {
    Statement st(m_store->m_db, "SELECT type, value FROM entries WHERE box = ?1 AND key = ?2");
    st.bind(1, m_name);
    st.bind(2, key);
    if (!st.ok() || st.step() != SQLITE_ROW)
        return std::nullopt;
    switch (Type(sqlite3_column_int(st.get(), 0))) {
    case Type::Boolean:
        // Booleans are stored as the integers 0 or 1 by putBool, so any non-zero value reads as
        // true.
        return QVariant(sqlite3_column_int64(st.get(), 1) != 0);
    case Type::Integer:
        return QVariant(qint64(sqlite3_column_int64(st.get(), 1)));
    case Type::Text:
        return QVariant(st.text(1));
    }
    // A type number outside the enum yields nothing, as if the key were absent.
    return std::nullopt;
}

QStringList KeyValueBox::keys() const {
    QStringList result;
    // Ordering by rowid lists keys in the order they were first written. The upsert keeps the
    // existing row, so rewriting a key does not move it.
    Statement st(m_store->m_db, "SELECT key FROM entries WHERE box = ?1 ORDER BY rowid");
    st.bind(1, m_name);
    while (st.ok() && st.step() == SQLITE_ROW)
        result << st.text(0);
    return result;
}

bool KeyValueBox::put(const QString& key, Type type, const QVariant& value) {
    Statement st(m_store->m_db,
                 "INSERT INTO entries (box, key, type, value) VALUES (?1, ?2, ?3, ?4) "
                 "ON CONFLICT (box, key) DO UPDATE SET type = excluded.type, value = excluded.value");
    st.bind(1, m_name);
    st.bind(2, key);
    st.bind(3, qint64(type));
    // Only text is bound as a string; booleans and integers both go in as 64-bit integers, so
    // putBool(true) stores 1.
    if (type == Type::Text)
        st.bind(4, value.toString());
    else
        st.bind(4, value.toLongLong());
    // A failed prepare and a failed step both end here, logged with the connection's last SQLite
    // error.
    if (!st.ok() || st.step() != SQLITE_DONE) {
        qWarning() << "Key-value store: write of" << key << "failed:" << sqlite3_errmsg(m_store->m_db);
        return false;
    }
    emit changed(key);
    return true;
}

bool KeyValueBox::putText(const QString& key, const QString& value) {
    return put(key, Type::Text, value);
}
bool KeyValueBox::putBool(const QString& key, bool value) {
    return put(key, Type::Boolean, qint64(value));
}
bool KeyValueBox::putInt(const QString& key, qint64 value) {
    return put(key, Type::Integer, value);
}

bool KeyValueBox::remove(const QString& key) {
    Statement st(m_store->m_db, "DELETE FROM entries WHERE box = ?1 AND key = ?2");
    st.bind(1, m_name);
    st.bind(2, key);
    if (!st.ok() || st.step() != SQLITE_DONE)
        return false;
    // Deleting an absent key still returns true, but changed is sent only when a row was actually
    // removed.
    if (sqlite3_changes(m_store->m_db) > 0)
        emit changed(key);
    return true;
}

bool KeyValueBox::clear() {
    // The keys are read before the delete so changed can be sent for each of them afterwards; an
    // empty box sends nothing.
    const QStringList removed = keys();
    Statement st(m_store->m_db, "DELETE FROM entries WHERE box = ?1");
    st.bind(1, m_name);
    if (!st.ok() || st.step() != SQLITE_DONE)
        return false;
    for (const QString& key : removed)
        emit changed(key);
    return true;
}

KeyValueStore::KeyValueStore(sqlite3* db, const QString& path) : m_db(db), m_path(path) {}

KeyValueStore::~KeyValueStore() {
    // The boxes are owned by the store and are deleted before the connection closes.
    qDeleteAll(m_boxes);
    sqlite3_close(m_db);
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const QString& directory, QString* error) {
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return nullptr;
    };
    if (!QDir().mkpath(directory))
        return fail(QStringLiteral("cannot create %1").arg(directory));
    const QString path = QDir(directory).filePath(QStringLiteral("store.sqlite"));
    const QByteArray nativePath = QFile::encodeName(path);

    // Create the file with 0600 before SQLite opens it; SQLite gives its journal files the same mode.
    const int fd = ::open(nativePath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // After the check, fchmod applies mode 0600 to a file that already existed, because the mode
    // given with O_CREAT affects only a new file.
    if (fd < 0)
        return fail(QStringLiteral("cannot open %1").arg(path));
    ::fchmod(fd, 0600);
    ::close(fd);

    sqlite3* db = nullptr;
    // The flags omit SQLITE_OPEN_CREATE, so opening relies on the file created above.
    if (sqlite3_open_v2(nativePath.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message is read before closing, since a handle can be returned even when opening
        // fails and must still be closed.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return fail(message);
    }
    // A statement waits up to 2000 ms for a lock held by another connection before it fails as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    // WAL with synchronous=NORMAL: a committed write is in the log before the call returns, so it
    // survives a crash of the process; only a power loss could take the last writes.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL") ||
        !exec(db, "CREATE TABLE IF NOT EXISTS entries (box TEXT NOT NULL, key TEXT NOT NULL, "
                  "type INTEGER NOT NULL, value, PRIMARY KEY (box, key))")) {
        sqlite3_close(db);
        return fail(QStringLiteral("cannot initialise %1").arg(path));
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, path));
}

KeyValueBox* KeyValueStore::box(const QString& name) {
    auto it = m_boxes.find(name);
    // Each box is created on first request and cached, so repeated calls with one name return the
    // same pointer.
    if (it == m_boxes.end())
        it = m_boxes.insert(name, new KeyValueBox(this, name));
    return it.value();
}
