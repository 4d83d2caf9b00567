// macOS: web pages open in the default browser and other schemes in their registered
// application through NSWorkspace; sharing uses the system's sharing-service picker.
#include "url_opener.h"

#import <AppKit/AppKit.h>

#include <QClipboard>
#include <QGuiApplication>

bool UrlOpener::openWithSystem(const QUrl& url, Target) {
    NSURL* native = url.toNSURL();
    return native != nil && [[NSWorkspace sharedWorkspace] openURL:native];
}

bool ShareText::showSystemSheet(const QString& text) {
    NSWindow* window = [NSApp keyWindow];
    NSView* view = window ? [window contentView] : nil;
    if (view == nil)
        return false;
    NSSharingServicePicker* picker = [[NSSharingServicePicker alloc] initWithItems:@[ text.toNSString() ]];
    const NSRect bounds = [view bounds];
    [picker showRelativeToRect:NSMakeRect(NSMidX(bounds), NSMidY(bounds), 1, 1) ofView:view preferredEdge:NSMinYEdge];
    return true;
}

void ShareText::copyToClipboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
