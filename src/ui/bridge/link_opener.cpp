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
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool LinkOpener::open(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isAllowed(url)) {
        qWarning().noquote() << "Refusing to open a link with scheme"
                             << (url.scheme().isEmpty() ? "(none)" : url.scheme());
        return false;
    }
    if (testHandler())
        return testHandler()(url);
    return UrlOpener::open(url.toString());
}

void LinkOpener::setHandlerForTests(std::function<bool(const QUrl&)> handler) {
    testHandler() = std::move(handler);
}
