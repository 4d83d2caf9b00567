/*
 * Builds the support contact links from the service settings. The WhatsApp and Telegram values are
 * used exactly as given; only mail is assembled into a mailto URL.
 */
#include "contact_options.h"

#include <QUrl>
#include <utility>

namespace {

// Percent-encodes every character except the unreserved ones and those in keep. The result is
// plain ASCII, so fromLatin1 loses nothing.
QString encoded(const QString& text, const QByteArray& keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

QString supportMailUrl(const QString& address, const QString& productName) {
    const std::pair<QString, QString> query[] = {
        {QStringLiteral("subject"), productName + QStringLiteral(" Support")},
        {QStringLiteral("body"), QString()},
    };
    QStringList pairs;
    for (const auto& [name, value] : query)
        pairs << encoded(name) + QLatin1Char('=') + encoded(value);
    // The address is trimmed and its "@" is kept literal. Example: the name "A B" gives
    // "?subject=A%20B%20Support&body=".
    return QStringLiteral("mailto:") + encoded(address.trimmed(), "@") + QLatin1Char('?') +
           pairs.join(QLatin1Char('&'));
}

QList<ContactOption> contactOptions(const SettingsModel& settings) {
    QList<ContactOption> options;
    // The order is fixed, and each empty setting is skipped, so the list may be empty.
    if (!settings.whatsapp.isEmpty())
        options.append({QStringLiteral("Whatsapp"), QStringLiteral("chat"), settings.whatsapp});
    if (!settings.telegram.isEmpty())
        options.append({QStringLiteral("Telegram"), QStringLiteral("send"), settings.telegram});
    if (!settings.email1.isEmpty())
        options.append(
            {QStringLiteral("Mail"), QStringLiteral("mail"), supportMailUrl(settings.email1, settings.name)});
    return options;
}
