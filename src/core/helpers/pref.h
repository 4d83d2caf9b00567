#pragma once

#include "key_value_store.h"
#include "models/settings_model.h"
#include "models/user_model.h"
#include "models/vpn.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// Everything that survives a restart, as typed accessors over the box "data". Writes are durable
// when they return; each write announces its key through box()->changed.
class Pref {
public:
    // Opens the store in `directory` (the application-data directory by default). Must succeed
    // before any accessor is used.
    static bool initializeStore(const QString& directory = QString());
    static bool isOpen() { return s_store != nullptr; }
    static void closeStore();

    static KeyValueBox* box();       // "data"
    static KeyValueBox* deviceBox(); // "device"
    static QString storePath();

    static QString lan();
    static bool setLan(const QString& code);
    static bool isDarkMode();
    static bool setIsDarkMode(bool dark);
    static QString vpnMode();
    static bool setVpnMode(const QString& mode);
    static bool isIntro();
    static bool setIsIntro(bool intro);
    static QString token();
    static bool setToken(const QString& token);
    static QString psiphonConfigJson();
    static bool setPsiphonConfigJson(const QString& json);
    static QString psiphonRegion();
    static bool setPsiphonRegion(const QString& region);
    static std::optional<QString> skippedUpdate();
    static bool setSkippedUpdate(const QString& value);
    static std::optional<QString> recommendAppsJson();
    static bool setRecommendAppsJson(const QString& json);
    static qint64 totalConnectionTime();
    static bool setTotalConnectionTime(qint64 seconds);
    static qint64 totalDataUsage();
    static bool setTotalDataUsage(qint64 bytes);
    static bool isVpnConnected();
    static bool setIsVpnConnected(bool connected);

    static UserModel userModel();
    static bool setUserModel(const UserModel& user);
    static bool isLoggedIn();
    static SettingsModel settingsModel();
    static bool setSettingsModel(const SettingsModel& settings);
    static Vpn vpn();
    static bool setVpn(const Vpn& server);
    static VpnList recentServers();
    static bool setRecentServers(const VpnList& servers);
    static QMap<QString, QString> popupShown();
    static bool setPopupShown(const QMap<QString, QString>& shown);

    // Sign-out: removes every key but "lan", "isDarkMode" and "vpnMode".
    static void clearAuthData();

    // Typed reads of any key of the box: the default when absent or of another type (logged).
    static QString readText(const QString& key, const QString& fallback);
    static bool readBool(const QString& key, bool fallback);
    static qint64 readInt(const QString& key, qint64 fallback);

private:
    static inline std::unique_ptr<KeyValueStore> s_store;
};
