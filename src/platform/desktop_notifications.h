#pragma once

#include <QString>

// The desktop's own notifications (org.freedesktop.Notifications on Linux, the notification
// centre on macOS). Fire and forget: a desktop without a notification service shows nothing.
namespace DesktopNotifications {
void show(const QString& title, const QString& body);
} // namespace DesktopNotifications
