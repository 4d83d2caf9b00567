#pragma once

#include <QString>

class QCommandLineParser;

// Settings that tests and demos point elsewhere: each has a built-in default, an environment
// variable and a command-line option (the option wins over the variable).
enum class Setting {
    HostUrl,            // CORVAVPN_HOST_URL, --host-url: the web service's base URL
    CustomerServiceUrl, // CORVAVPN_CHAT_URL, --chat-url: default customer-service page
    IpLookupUrl,        // CORVAVPN_IP_LOOKUP_URL, --ip-lookup-url: public IP-geolocation JSON endpoint
    OpenvpnSource,      // CORVAVPN_OPENVPN, --openvpn: the OpenVPN executable copied for root use
    OpenvpnLauncher,    // CORVAVPN_OPENVPN_LAUNCHER, --openvpn-launcher: the launcher installed with it
    PsiphonClient,      // CORVAVPN_PSIPHON_CLIENT, --psiphon-client: Psiphon tunnel-core console client
    DataDirectory,      // CORVAVPN_DATA_DIR, --data-dir: where the preference store lives
    OpenvpnInstallDir,  // CORVAVPN_OPENVPN_DIR, --openvpn-dir: where the root-owned OpenVPN copy lives
    SudoersFile,        // CORVAVPN_SUDOERS_FILE, --sudoers-file: the sudoers drop-in for that copy
    VpnLog,             // CORVAVPN_VPN_LOG, --vpn-log: the tunnel's diagnostic log
    ConnectTimeLimit,   // CORVAVPN_CONNECT_TIME_LIMIT, --connect-time-limit: seconds a connect may try
};

// The service's addresses, the product name and the overridable settings.
class Config {
public:
    static QString value(Setting setting);
    static void set(Setting setting, const QString& value);

    // Adds one option per setting; apply() takes the ones given.
    static void addCommandLineOptions(QCommandLineParser& parser);
    static void applyCommandLine(const QCommandLineParser& parser);

    static QString hostUrl() { return value(Setting::HostUrl); }
    static QString apiUrl() { return hostUrl() + QStringLiteral("/api/"); }
    static QString privacyPolicy() { return hostUrl() + QStringLiteral("/privacy-policy"); }
    static QString termsCondition() { return hostUrl() + QStringLiteral("/terms-and-condition"); }
    static QString defaultCustomerServiceUrl() { return value(Setting::CustomerServiceUrl); }
    static QString ipLookupUrl() { return value(Setting::IpLookupUrl); }
    // Seconds a connect may try before it is given up; the default when the setting is no
    // positive whole number.
    static int connectTimeLimitSeconds();

    // The product name in the current language.
    static QString appName();
};
