#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens addresses that come from the service (terms, messenger links, the chat page's links) with
// the system, after checking their scheme: web pages go to the browser, mail, telephone and
// messenger links to the application registered for them, anything else is dropped.
namespace UrlOpener {

enum class Target {
    Browser, // http, https
    System,  // mailto, tel, tg, whatsapp
    Refused, // no scheme, file, javascript, data and every other scheme
};

// Where `url` may be opened; decided by its scheme alone.
Target targetFor(const QUrl& url);

// Opens `address` where targetFor() allows; false, with one log line, when it is refused or the
// system cannot open it.
bool open(const QString& address);

// Tests replace the system's opener; an empty function restores it.
using Handler = std::function<bool(const QUrl&, Target)>;
void setHandlerForTests(Handler handler);

// The operating system's opener (one implementation per OS).
bool openWithSystem(const QUrl& url, Target target);

} // namespace UrlOpener

// The text sharing of the quick actions. macOS has a share sheet; elsewhere the interface shows
// its own sheet with the text, a copy button and a mail link.
namespace ShareText {

// True when the system showed its own share sheet for `text`.
bool showSystemSheet(const QString& text);
// Puts `text` on the clipboard.
void copyToClipboard(const QString& text);
// A mail draft holding `text` as its body ("mailto:?body=...").
QString mailUrl(const QString& text);

} // namespace ShareText
