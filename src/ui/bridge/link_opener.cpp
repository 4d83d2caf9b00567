/*
 * Gates links by the URL opener's classification. Web targets pass, and of the system targets only
 * mailto addresses with a recipient pass. Allowed links are opened, or handed to a test hook when
 * one is set.
 */
#include "link_opener.h"

#include "url_opener.h"

#include <QDebug>

namespace {
std::function<bool(const QUrl&)>& testHandler() {
    static std::function<bool(const QUrl&)> handler;
    return handler;
}
} // namespace

bool LinkOpener::isAllowed(const QUrl& url) {
    // The URL opener's web rule, and of the system's links only mail.
    switch (UrlOpener::targetFor(url)) {
    case UrlOpener::Target::Browser:
        return true;
    case UrlOpener::Target::System:
        // The scheme is compared lower-cased; a bare "mailto:" has an empty path and is refused.
        return url.scheme().toLower() == QLatin1String("mailto") && !url.path().isEmpty();
    case UrlOpener::Target::Refused:
        return false;
    }
    return false;
}

bool LinkOpener::open(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isAllowed(url)) {
        qWarning().noquote() << "Refusing to open a link with scheme"
                             << (url.scheme().isEmpty() ? "(none)" : url.scheme());
        return false;
    }
    // When the hook is set, it replaces the system opener entirely.
    if (testHandler())
        return testHandler()(url);
    return UrlOpener::open(url.toString());
}

void LinkOpener::setHandlerForTests(std::function<bool(const QUrl&)> handler) {
    testHandler() = std::move(handler);
}
