#include "desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

void DesktopNotifications::show(const QString& title, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("com.corvavpn.client")}};
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's)
    call << QStringLiteral("CORVA VPN") << uint(0) << QStringLiteral("com.corvavpn.client") << title << body
         << QStringList() << hints << int(-1);
    // Not awaited: nobody waits for the notification's id.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}
