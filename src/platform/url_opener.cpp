/*
 * Classifies addresses by scheme and hands the allowed ones to a handler installed by tests or
 * else to the system's opener. Refusals and failures are logged without the parts of the address
 * that may carry data. Also builds mail-draft links for shared text.
 */
#include "url_opener.h"

#include <QDebug>
#include <QUrlQuery>

namespace UrlOpener {
namespace {

// Empty until a test installs one; an empty handler means the system's opener is used.
Handler& handler() {
    static Handler installed;
    return installed;
}

} // namespace

Target targetFor(const QUrl& url) {
    if (!url.isValid())
        return Target::Refused;
    // Case is ignored, so "HTTPS" and "https" are treated alike.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.host().isEmpty() ? Target::Refused : Target::Browser;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") ||
        scheme == QLatin1String("tg") || scheme == QLatin1String("whatsapp"))
        return Target::System;
    return Target::Refused;
}

bool open(const QString& address) {
    // Surrounding spaces are trimmed. StrictMode makes malformed input invalid, so targetFor
    // refuses it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const Target target = targetFor(url);
    if (target == Target::Refused) {
        // Only the scheme: the rest of a refused address may carry anything.
        qWarning().noquote() << "Refused to open an address with the scheme"
                             << (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme().left(32));
        return false;
    }
    const bool opened = handler() ? handler()(url, target) : openWithSystem(url, target);
    if (!opened)
        qWarning().noquote() << "The system could not open" << url.toDisplayString(QUrl::RemoveQuery);
    return opened;
}

void setHandlerForTests(Handler replacement) {
    handler() = std::move(replacement);
}

} // namespace UrlOpener

namespace ShareText {

QString mailUrl(const QString& text) {
    QUrlQuery query;
    // Encoded first so that characters such as "&" and "=" in the text cannot split the query.
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    return QStringLiteral("mailto:?") + query.toString(QUrl::FullyEncoded);
}

} // namespace ShareText
