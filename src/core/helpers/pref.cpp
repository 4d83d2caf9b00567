/*
 * Implements the typed preference accessors over the "data" box of a store held in one static
 * pointer. Every read goes through typedValue. It yields nothing when the box is unavailable, the
 * key is absent or the key is stored under another type, and the accessor then returns its
 * default. Writes go through small helpers that return false when no box is available. Structured
 * records are stored as JSON text and read through decodeStored, which falls back to a fixed
 * default text when decoding throws. initializeStore must succeed first.
 */
#include "pref.h"

#include "config.h"

#include <QDebug>

namespace {

KeyValueBox* dataBox() {
    // Q_ASSERT_X only checks in debug builds. In release builds a closed store gives a null box,
    // so reads return defaults and writes return false.
    Q_ASSERT_X(Pref::isOpen(), "Pref", "initializeStore() must complete before the store is used");
    return Pref::box();
}

std::optional<QVariant> typedValue(const QString& key, KeyValueBox::Type type) {
    KeyValueBox* box = dataBox();
    if (!box)
        return std::nullopt;
    const auto stored = box->typeOf(key);
    if (!stored)
        return std::nullopt;
    // For example, "isDarkMode" stored as the text "true" and read through readBool logs this
    // warning and yields false.
    if (*stored != type) {
        qWarning().noquote() << "Preference" << key << "has an unexpected type; using its default";
        return std::nullopt;
    }
    return box->value(key);
}

// Decodes a stored record; an unreadable one is read as the default, with one console line.
template <typename Record, typename Decode>
Record decodeStored(const char* key, const char* fallbackText, Decode decode) {
    // readText already substitutes the fallback text when the key is absent or not text. The try
    // catches parse and decode failures of the stored text only. The second decode is outside it,
    // so an exception there reaches the caller.
    const QString text = Pref::readText(QString::fromLatin1(key), QString::fromLatin1(fallbackText));
    try {
        return decode(json::parse(text));
    } catch (const std::exception& e) {
        qWarning().noquote() << "Preference" << key << "is unreadable, using its default:" << e.what();
        return decode(json::parse(QByteArray(fallbackText)));
    }
}

} // namespace

bool Pref::initializeStore(const QString& directory) {
    // An empty argument selects the configured data directory.
    const QString dir = directory.isEmpty() ? Config::value(Setting::DataDirectory) : directory;
    QString error;
    // Assigning replaces, and so destroys, any store opened earlier. On failure the pointer ends
    // up null and isOpen reports false.
    s_store = KeyValueStore::open(dir, &error);
    if (!s_store)
        qCritical().noquote() << "Cannot open the preference store in" << dir << ":" << error;
    return s_store != nullptr;
}

void Pref::closeStore() {
    s_store.reset();
}

KeyValueBox* Pref::box() {
    return s_store ? s_store->box(QStringLiteral("data")) : nullptr;
}
KeyValueBox* Pref::deviceBox() {
    return s_store ? s_store->box(QStringLiteral("device")) : nullptr;
}
QString Pref::storePath() {
    return s_store ? s_store->path() : QString();
}

QString Pref::readText(const QString& key, const QString& fallback) {
    const auto value = typedValue(key, KeyValueBox::Type::Text);
    return value ? value->toString() : fallback;
}

bool Pref::readBool(const QString& key, bool fallback) {
    const auto value = typedValue(key, KeyValueBox::Type::Boolean);
    return value ? value->toBool() : fallback;
}

qint64 Pref::readInt(const QString& key, qint64 fallback) {
    const auto value = typedValue(key, KeyValueBox::Type::Integer);
    return value ? value->toLongLong() : fallback;
}

// False when no box is available or the box refuses the write.
static bool writeText(const char* key, const QString& value) {
    return dataBox() && dataBox()->putText(QString::fromLatin1(key), value);
}
static bool writeBool(const char* key, bool value) {
    return dataBox() && dataBox()->putBool(QString::fromLatin1(key), value);
}
static bool writeInt(const char* key, qint64 value) {
    return dataBox() && dataBox()->putInt(QString::fromLatin1(key), value);
}
// Keeps "never written" (nullopt) apart from a stored empty string.
static std::optional<QString> optionalText(const char* key) {
    const auto value = typedValue(QString::fromLatin1(key), KeyValueBox::Type::Text);
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

QString Pref::lan() {
    return readText(QStringLiteral("lan"), QStringLiteral("en"));
}
bool Pref::setLan(const QString& code) {
    return writeText("lan", code);
}
bool Pref::isDarkMode() {
    return readBool(QStringLiteral("isDarkMode"), false);
}
bool Pref::setIsDarkMode(bool dark) {
    return writeBool("isDarkMode", dark);
}
QString Pref::vpnMode() {
    return readText(QStringLiteral("vpnMode"), QStringLiteral("international"));
}
bool Pref::setVpnMode(const QString& mode) {
    return writeText("vpnMode", mode);
}
bool Pref::isIntro() {
    return readBool(QStringLiteral("isIntro"), false);
}
bool Pref::setIsIntro(bool intro) {
    return writeBool("isIntro", intro);
}
// An empty string when no token has been stored.
QString Pref::token() {
    return readText(QStringLiteral("token"), QString());
}
bool Pref::setToken(const QString& token) {
    return writeText("token", token);
}
QString Pref::psiphonConfigJson() {
    return readText(QStringLiteral("psiphonConfigJson"), QString());
}
bool Pref::setPsiphonConfigJson(const QString& json) {
    return writeText("psiphonConfigJson", json);
}
QString Pref::psiphonRegion() {
    return readText(QStringLiteral("psiphonRegion"), QString());
}
bool Pref::setPsiphonRegion(const QString& region) {
    return writeText("psiphonRegion", region);
}
std::optional<QString> Pref::skippedUpdate() {
    return optionalText("skippedUpdate");
}
bool Pref::setSkippedUpdate(const QString& value) {
    return writeText("skippedUpdate", value);
}
std::optional<QString> Pref::recommendAppsJson() {
    return optionalText("recommendAppsJson");
}
bool Pref::setRecommendAppsJson(const QString& json) {
    return writeText("recommendAppsJson", json);
}
qint64 Pref::totalConnectionTime() {
    return readInt(QStringLiteral("totalConnectionTime"), 0);
}
bool Pref::setTotalConnectionTime(qint64 seconds) {
    return writeInt("totalConnectionTime", seconds);
}
qint64 Pref::totalDataUsage() {
    return readInt(QStringLiteral("totalDataUsage"), 0);
}
bool Pref::setTotalDataUsage(qint64 bytes) {
    return writeInt("totalDataUsage", bytes);
}
bool Pref::isVpnConnected() {
    return readBool(QStringLiteral("isVpnConnected"), false);
}
bool Pref::setIsVpnConnected(bool connected) {
    return writeBool("isVpnConnected", connected);
}

// The whole user record is decoded on every call. An unreadable record is read as "{}".
UserModel Pref::userModel() {
    return decodeStored<UserModel>("userData", "{}", UserModel::fromJson);
}
bool Pref::setUserModel(const UserModel& user) {
    return writeText("userData", json::qstr(user.toJson().dump()));
}
// Logged in means the stored user record carries an email field.
bool Pref::isLoggedIn() {
    return userModel().email.has_value();
}

SettingsModel Pref::settingsModel() {
    return decodeStored<SettingsModel>("settingsModel", "{}", SettingsModel::fromJson);
}
bool Pref::setSettingsModel(const SettingsModel& settings) {
    return writeText("settingsModel", json::qstr(settings.toJson().dump()));
}

Vpn Pref::vpn() {
    return decodeStored<Vpn>("vpn", "{}", Vpn::fromJson);
}
bool Pref::setVpn(const Vpn& server) {
    return writeText("vpn", json::qstr(server.toJson().dump()));
}

VpnList Pref::recentServers() {
    // A stored value that is not an array throws, so decodeStored returns the list decoded from
    // "[]". Any exception from Vpn::fromJson on a single item drops the whole list the same way.
    return decodeStored<VpnList>("recentServers", "[]", [](const Json& list) {
        if (!list.is_array())
            throw JsonReadError("recent servers are not a JSON list");
        VpnList servers;
        for (const Json& item : list)
            servers.append(Vpn::fromJson(item));
        return servers;
    });
}

bool Pref::setRecentServers(const VpnList& servers) {
    Json list = Json::array();
    for (const Vpn& server : servers)
        list.push_back(server.toJson());
    // Stored as one JSON array of server records, the form that recentServers reads back.
    return writeText("recentServers", json::qstr(list.dump()));
}

QMap<QString, QString> Pref::popupShown() {
    QMap<QString, QString> shown;
    // Checked here, so a closed store returns an empty map without reaching the assertion in
    // dataBox.
    if (!isOpen())
        return shown;
    // Any failure, whether bad JSON or a record that is not an object, yields an empty map rather
    // than a partial one.
    try {
        const Json record = json::parse(readText(QStringLiteral("popupShown"), QStringLiteral("{}")));
        json::requireObject(record, "popupShown");
        for (const auto& [key, value] : record.items())
            shown.insert(json::qstr(key), json::anyToText(value));
    } catch (const std::exception&) {
        return {};
    }
    return shown;
}

bool Pref::setPopupShown(const QMap<QString, QString>& shown) {
    Json record = Json::object();
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
        record[it.key().toStdString()] = it.value().toStdString();
    return writeText("popupShown", json::qstr(record.dump()));
}

void Pref::clearAuthData() {
    // Does nothing when no box is available.
    KeyValueBox* box = dataBox();
    if (!box)
        return;
    const QStringList kept = {QStringLiteral("lan"), QStringLiteral("isDarkMode"), QStringLiteral("vpnMode")};
    QList<std::pair<QString, std::pair<KeyValueBox::Type, QVariant>>> values;
    // The kept values must be copied out before clear() drops them. Only keys that exist are
    // restored, so absent ones keep their defaults. For example, lan "de" plus token and userData
    // leaves only lan "de".
    for (const QString& key : kept) {
        if (const auto type = box->typeOf(key))
            values.append({key, {*type, *box->value(key)}});
    }
    box->clear();
    for (const auto& [key, typed] : values) {
        // Each key is rewritten with its original type, so typed reads keep working without a
        // type-mismatch warning.
        switch (typed.first) {
        case KeyValueBox::Type::Text:
            box->putText(key, typed.second.toString());
            break;
        case KeyValueBox::Type::Boolean:
            box->putBool(key, typed.second.toBool());
            break;
        case KeyValueBox::Type::Integer:
            box->putInt(key, typed.second.toLongLong());
            break;
        }
    }
}
