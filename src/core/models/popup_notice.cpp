/*
 * Parses a service notice from JSON and prepares it for the dialog. The body loses any opaque
 * white background declarations, and both title and body get DeviceService's code in place of its
 * placeholders. key() pairs id and version, so a new version counts as a new notice.
 */
#include "popup_notice.h"

#include "services/device_service.h"

PopupNotice PopupNotice::fromJson(const Json& j) {
    json::requireObject(j, "notice");
    PopupNotice n;
    n.id = json::integer(j, "id", 0);
    n.title = json::text(j, "title");
    n.content = json::text(j, "content");
    // A video whose text is empty counts as absent; only a non-empty value must be a JSON string.
    if (const Json* video = json::find(j, "video"); video && !json::anyToText(*video).isEmpty()) {
        if (!video->is_string())
            throw JsonReadError("\"video\" should be a string");
        n.video = json::qstr(video->get<std::string>());
    }
    n.frequency = json::text(j, "frequency", QStringLiteral("once"));
    n.layout = json::text(j, "layout", QStringLiteral("top"));
    n.version = json::integer(j, "version", 0);
    return n;
}

QString PopupNotice::key() const {
    // For example, id 12 and version 3 give "12_3".
    return QString::number(id) + QLatin1Char('_') + QString::number(version);
}

const QRegularExpression& PopupNotice::_whiteBackground() {
    // Matches background or background-color set to #fff, #ffffff, white, or rgb/rgba 255,255,255
    // with an optional alpha of 1, plus an optional semicolon, ignoring case. It is compiled once.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(background(-color)?\s*:\s*(#fff\b|#ffffff|white|rgba?\(\s*255\s*,\s*255\s*,\s*255\s*)"
            R"((,\s*1(\.0*)?\s*)?\))\s*;?)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString PopupNotice::_injectTjm(QString text, const QString& code) {
    if (code.isEmpty())
        return text;
    // Longer forms first, so their brackets go with them.
    for (const char* placeholder : {"{{tjm_code}}", "{tjm_code}", "[tjm_code]", "tjm_code"})
        text.replace(QLatin1String(placeholder), code);
    return text;
}

QString PopupNotice::displayTitle() const {
    return _injectTjm(title, DeviceService::tjmCode());
}

QString PopupNotice::displayContent() const {
    QString html = content;
    // Removes every match, not just the first.
    html.remove(_whiteBackground());
    return _injectTjm(html, DeviceService::tjmCode());
}
