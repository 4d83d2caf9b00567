/*
 * Builds recommended apps either from service JSON or from a fixed list of twelve built-in
 * entries. Service entries carry optional links, a logo and screenshots. Built-in entries carry a
 * description key, an icon-font ligature, tile colours and a homepage. link() uses the icon to
 * tell the two kinds apart and picks the page to open.
 */
#include "recommend_app.h"

namespace {

// An absent key and empty text both give nothing, so a present optional link is never empty.
std::optional<QString> optionalLink(const Json& object, const char* key) {
    const Json* value = json::find(object, key);
    if (!value)
        return std::nullopt;
    const QString text = json::anyToText(*value);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Only built-in entries get an icon, which is how link() recognises them.
RecommendApp builtInEntry(const char* name, const char* descKey, const char* icon, QList<quint32> colors,
                          const char* homepage) {
    RecommendApp app;
    app.name = QString::fromUtf8(name);
    app.descKey = QString::fromUtf8(descKey);
    app.icon = QString::fromUtf8(icon);
    app.colors = std::move(colors);
    app.homepage = QString::fromUtf8(homepage);
    return app;
}

} // namespace

RecommendApp RecommendApp::fromJson(const Json& j) {
    json::requireObject(j, "recommended app");
    RecommendApp app;
    app.name = json::text(j, "name");
    app.description = json::text(j, "description");
    app.logo = optionalLink(j, "logo");
    // Screenshots are optional, but when present they must form a list; elements whose text is
    // empty are skipped.
    if (const Json* shots = json::find(j, "screenshots")) {
        if (!shots->is_array())
            throw JsonReadError("\"screenshots\" should be a list");
        for (const Json& shot : *shots) {
            const QString url = json::anyToText(shot);
            if (!url.isEmpty())
                app.screenshots << url;
        }
    }
    app.androidUrl = optionalLink(j, "android_url");
    app.iosUrl = optionalLink(j, "ios_url");
    app.websiteUrl = optionalLink(j, "website_url");
    return app;
}

QString RecommendApp::link() const {
    // A built-in entry opens its homepage, since its web and store links are never set.
    if (icon)
        return homepage;
    // Priority is website, then Android, then iOS; with none of them the result is empty.
    for (const auto* url : {&websiteUrl, &androidUrl, &iosUrl}) {
        if (*url)
            return **url;
    }
    return {};
}

QList<RecommendApp> RecommendApp::builtIn() {
    // Each entry has a name, a translation key for its description, an icon ligature, one to three
    // colours and a homepage.
    constexpr quint32 black = 0xFF000000;
    return {
        builtInEntry("Google", "app_desc_google", "search", {0xFF4285F4, 0xFF34A853},
                     "https://www.google.com"),
        builtInEntry("YouTube", "app_desc_youtube", "smart_display", {0xFFFF0000}, "https://www.youtube.com"),
        builtInEntry("ChatGPT", "app_desc_chatgpt", "auto_awesome", {0xFF10A37F}, "https://chatgpt.com"),
        builtInEntry("Telegram", "app_desc_telegram", "telegram", {0xFF2AABEE, 0xFF229ED9},
                     "https://telegram.org"),
        builtInEntry("WhatsApp", "app_desc_whatsapp", "whatsapp", {0xFF25D366}, "https://www.whatsapp.com"),
        builtInEntry("X", "app_desc_x", "close", {black}, "https://x.com"),
        builtInEntry("Instagram", "app_desc_instagram", "photo_camera", {0xFFFA7E1E, 0xFFD62976, 0xFF962FBF},
                     "https://www.instagram.com"),
        builtInEntry("Facebook", "app_desc_facebook", "facebook", {0xFF1877F2}, "https://www.facebook.com"),
        builtInEntry("TikTok", "app_desc_tiktok", "tiktok", {black}, "https://www.tiktok.com"),
        builtInEntry("Discord", "app_desc_discord", "discord", {0xFF5865F2}, "https://discord.com"),
        builtInEntry("Spotify", "app_desc_spotify", "headphones", {0xFF1DB954}, "https://www.spotify.com"),
        builtInEntry("Reddit", "app_desc_reddit", "reddit", {0xFFFF4500}, "https://www.reddit.com"),
    };
}
