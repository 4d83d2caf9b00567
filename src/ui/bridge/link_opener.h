#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Opens links from notices, update offers and recommended apps through the URL opener, with a
// narrower rule: only http, https and mailto addresses; anything else is refused with a log line.
class LinkOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // False when the address is refused or the system could not open it.
    Q_INVOKABLE static bool open(const QString& url);
    static bool isAllowed(const QUrl& url);

    // Tests see the addresses that would be opened instead of starting a browser.
    static void setHandlerForTests(std::function<bool(const QUrl&)> handler);
};
