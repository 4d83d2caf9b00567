/*
 * Looks up tray-menu and notification texts by key in a fixed two-language table and fills in "@"
 * parameters. The language is read from the translation layer on every call, so nothing is cached
 * here and a language switch takes effect on the next lookup.
 */
#include "desktop_texts.h"

#include "translations.h"

#include <array>

namespace {

// One table row: the lookup key and its English and Simplified Chinese texts, stored as UTF-8
// literals.
struct DesktopText {
    const char* key;
    const char* en;
    const char* zh;
};

constexpr std::array texts{
    DesktopText{"tray_connecting", "Connecting…", "正在连接…"},
    DesktopText{"tray_disconnecting", "Disconnecting…", "正在断开…"},
    DesktopText{"tray_server", "Server: @name", "节点：@name"},
    DesktopText{"tray_no_server", "No server selected", "未选择节点"},
    DesktopText{"tray_show_window", "Show window", "显示窗口"},
    DesktopText{"tray_hide_window", "Hide window", "隐藏窗口"},
    DesktopText{"tray_quit", "Quit", "退出"},
    DesktopText{"notify_connected_title", "VPN connected", "VPN 已连接"},
    DesktopText{"notify_connected_body", "Connected to @name.", "已连接到 @name。"},
    DesktopText{"notify_dropped_title", "VPN disconnected", "VPN 已断开"},
    DesktopText{"notify_dropped_body", "The connection to @name dropped.", "与 @name 的连接已断开。"},
    DesktopText{"notify_failed_title", "Connection failed", "连接失败"},
    DesktopText{"notify_denied_body", "The server did not accept the login.", "服务器拒绝了登录。"},
    DesktopText{"notify_unreachable_body", "@name could not be reached.", "无法连接到 @name。"},
    DesktopText{"notify_in_tray_title", "CORVA VPN is still running", "科瓦VPN 仍在运行"},
    DesktopText{"notify_in_tray_body", "It stays in the tray. Choose Quit from its menu to end it.",
                "它在系统托盘中继续运行。从托盘菜单选择“退出”即可结束。"},
};

} // namespace

QString DesktopTexts::text(const QString& key, const QHash<QString, QString>& params) {
    // Any language code other than "zh" gets the English text.
    const bool chinese = AppTranslations::currentLanguageCode() == QLatin1String("zh");
    // An unknown key is returned as it stands, with parameters still replaced, so a missing entry
    // shows its key rather than nothing.
    QString result = key;
    for (const DesktopText& entry : texts) {
        if (key == QLatin1String(entry.key)) {
            result = QString::fromUtf8(chinese ? entry.zh : entry.en);
            break;
        }
    }
    // Each parameter replaces every "@key" occurrence: with {"name": "Tokyo"}, "Connected to
    // @name." becomes "Connected to Tokyo.".
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        result.replace(QLatin1Char('@') + it.key(), it.value());
    return result;
}
