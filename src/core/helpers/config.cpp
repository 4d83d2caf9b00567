/*
 * Resolves each Setting in three layers: a value set at run time (by set() or the command line)
 * wins, then the environment variable named in the settings table, then a built-in default. Option
 * registration and option application both walk the same table, so a new setting needs a table row
 * and a case in builtInDefault. HostUrl loses trailing slashes on both the override path and the
 * environment path, so the helpers that append paths never produce a double slash.
 */
#include "config.h"

#include "translations.h"

#include <QCommandLineParser>
#include <QDir>
#include <QHash>
#include <QStandardPaths>

namespace {

// One row per overridable setting. The same static Latin-1 strings serve to read the environment,
// to name the option and to write its help text.
struct SettingInfo {
    Setting setting;
    const char* environment;
    const char* option;
    const char* description;
};

constexpr SettingInfo kSettings[] = {
    {Setting::HostUrl, "CORVAVPN_HOST_URL", "host-url", "Base URL of the web service."},
    {Setting::CustomerServiceUrl, "CORVAVPN_CHAT_URL", "chat-url", "Default customer-service page."},
    {Setting::IpLookupUrl, "CORVAVPN_IP_LOOKUP_URL", "ip-lookup-url", "IP-geolocation JSON endpoint."},
    {Setting::OpenvpnSource, "CORVAVPN_OPENVPN", "openvpn", "OpenVPN executable to install for root use."},
    {Setting::OpenvpnLauncher, "CORVAVPN_OPENVPN_LAUNCHER", "openvpn-launcher",
     "Privileged launcher installed in front of the OpenVPN copy."},
    {Setting::PsiphonClient, "CORVAVPN_PSIPHON_CLIENT", "psiphon-client",
     "Psiphon console client executable."},
    {Setting::DataDirectory, "CORVAVPN_DATA_DIR", "data-dir", "Directory of the preference store."},
    {Setting::OpenvpnInstallDir, "CORVAVPN_OPENVPN_DIR", "openvpn-dir",
     "Directory of the root-owned OpenVPN copy."},
    {Setting::SudoersFile, "CORVAVPN_SUDOERS_FILE", "sudoers-file", "Sudoers drop-in for the OpenVPN copy."},
    {Setting::VpnLog, "CORVAVPN_VPN_LOG", "vpn-log", "Diagnostic log of the tunnel."},
    {Setting::ConnectTimeLimit, "CORVAVPN_CONNECT_TIME_LIMIT", "connect-time-limit",
     "Seconds a connect may try before it is given up."},
};

// The fallback when neither an override nor an environment variable is present. Paths are chosen
// per platform at compile time.
QString builtInDefault(Setting setting) {
    switch (setting) {
    case Setting::HostUrl:
        return QStringLiteral("https://api.corvavpn.com");
    case Setting::CustomerServiceUrl:
        return QStringLiteral("https://chat.corvavpn.com");
    case Setting::IpLookupUrl:
        return QStringLiteral("http://ip-api.com/json");
    case Setting::OpenvpnSource:
#ifdef Q_OS_MACOS
        return QStringLiteral("/Applications/CORVA VPN.app/Contents/Resources/openvpn/openvpn");
#else
        return QStringLiteral("/usr/sbin/openvpn");
#endif
    case Setting::OpenvpnLauncher:
#ifdef Q_OS_MACOS
        return QStringLiteral(
            "/Applications/CORVA VPN.app/Contents/Resources/openvpn/corvavpn-openvpn-launcher");
#else
        // Outside macOS, the launcher path comes from a macro set at build time.
        return QStringLiteral(CORVA_OPENVPN_LAUNCHER);
#endif
    case Setting::PsiphonClient:
        return QStringLiteral("/usr/local/bin/psiphon-tunnel-core");
    case Setting::DataDirectory:
        // Qt's writable app-data location, which is built from the application and organisation
        // names set at start-up.
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    case Setting::OpenvpnInstallDir:
        return QStringLiteral("/usr/local/libexec/corvavpn");
    case Setting::SudoersFile:
        return QStringLiteral("/etc/sudoers.d/corvavpn");
    case Setting::VpnLog: {
        // Read on every use: the log follows HOME (and XDG_STATE_HOME on Linux), or the temporary
        // directory without HOME.
        const QString home = qEnvironmentVariable("HOME");
        const QString base = home.isEmpty() ? QDir::tempPath() : home;
#ifdef Q_OS_MACOS
        return base + QStringLiteral("/Library/Application Support/corvavpn/vpn.log");
#else
        // XDG: a relative XDG_STATE_HOME is invalid and ignored.
        const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
        const QString stateDir =
            QDir::isAbsolutePath(stateHome) ? stateHome : base + QStringLiteral("/.local/state");
        return stateDir + QStringLiteral("/corvavpn/vpn.log");
#endif
    }
    case Setting::ConnectTimeLimit:
        return QStringLiteral("30");
    }
    // Reached only for a Setting value that has no case above, and then gives an empty string.
    return {};
}

// A function-local static, so the map is created on first use and lives for the whole run, shared
// by every caller.
QHash<Setting, QString>& overrides() {
    static QHash<Setting, QString> values;
    return values;
}

// Only HostUrl is changed, and every trailing slash is removed; a value ending in "//" loses both.
QString normalised(Setting setting, QString value) {
    if (setting == Setting::HostUrl) {
        while (value.endsWith(QLatin1Char('/')))
            value.chop(1);
    }
    return value;
}

} // namespace

QString Config::value(Setting setting) {
    // An override wins even when it is an empty string.
    if (const auto it = overrides().constFind(setting); it != overrides().constEnd())
        return it.value();
    for (const SettingInfo& info : kSettings) {
        // A variable that is set but empty still counts as set, so it yields an empty value
        // instead of the default.
        if (info.setting == setting && qEnvironmentVariableIsSet(info.environment))
            return normalised(setting, qEnvironmentVariable(info.environment));
    }
    return builtInDefault(setting);
}

void Config::set(Setting setting, const QString& value) {
    overrides().insert(setting, normalised(setting, value));
}

void Config::addCommandLineOptions(QCommandLineParser& parser) {
    for (const SettingInfo& info : kSettings) {
        // Each option takes one argument named "value". The help text adds the variable name, so
        // --help shows both ways to set it.
        parser.addOption(QCommandLineOption(QString::fromLatin1(info.option),
                                            QString::fromLatin1(info.description) +
                                                QStringLiteral(" (environment: %1)").arg(info.environment),
                                            QStringLiteral("value")));
    }
}

void Config::applyCommandLine(const QCommandLineParser& parser) {
    for (const SettingInfo& info : kSettings) {
        const QString option = QString::fromLatin1(info.option);
        // Options that were not given leave earlier overrides and the environment alone. A given
        // option is stored through set(), so it beats the environment.
        if (parser.isSet(option))
            set(info.setting, parser.value(option));
    }
}

int Config::connectTimeLimitSeconds() {
    bool ok = false;
    const int seconds = value(Setting::ConnectTimeLimit).toInt(&ok);
    // Example: "45" gives 45; "0", "-5", "abc" or "" fall back to the built-in 30.
    return ok && seconds > 0 ? seconds : builtInDefault(Setting::ConnectTimeLimit).toInt();
}

QString Config::appName() {
    // Read from the translation layer on every call, so the name follows a locale change without
    // any caching.
    return AppTranslations::currentLanguageCode() == QLatin1String("zh") ? QStringLiteral("科瓦VPN")
                                                                         : QStringLiteral("CORVA VPN");
}
