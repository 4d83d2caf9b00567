// Linux: the desktop's URL handlers (xdg-open) open every allowed address; there is no system
// share sheet.
#include "url_opener.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool UrlOpener::openWithSystem(const QUrl& url, Target) {
    return QDesktopServices::openUrl(url);
}

bool ShareText::showSystemSheet(const QString&) {
    return false;
}

void ShareText::copyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
