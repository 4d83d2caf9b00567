/*
 * Reads every property of the mine screen straight from the store on each access, returning empty
 * strings, zero totals or no rows while the store is not open. A single contentChanged signal,
 * raised by writes to a fixed set of store keys, refreshes all of them together. The bumped
 * revision gives bindings a value that differs on every notification. The remaining methods
 * forward actions to the URL opener, the share helpers and the macOS VPN backend.
 */
#include "mine_view_model.h"

#include "helpers/contact_options.h"
#include "helpers/pref.h"
#include "helpers/usage_text.h"
#include "services/api_services.h"
#include "services/vpn/mac_vpn_backend.h"
#include "url_opener.h"

#include <QUrl>
#include <QVariantMap>

MineViewModel::MineViewModel(QObject* parent) : QObject(parent) {
    // With no open store no listener is attached, so contentChanged never fires for this instance.
    if (Pref::isOpen())
        connect(Pref::box(), &KeyValueBox::changed, this, &MineViewModel::onStoreChanged);
}

void MineViewModel::onStoreChanged(const QString& key) {
    // Writes to other keys are ignored. Each watched write raises one notification, even when the
    // value read back is unchanged.
    static const QStringList watched = {
        QStringLiteral("userData"), QStringLiteral("totalConnectionTime"), QStringLiteral("totalDataUsage"),
        QStringLiteral("vpn"),      QStringLiteral("settingsModel"),       QStringLiteral("lan")};
    if (!watched.contains(key))
        return;
    ++m_revision;
    emit contentChanged();
}

bool MineViewModel::signedIn() const {
    return Pref::isOpen() && Pref::isLoggedIn();
}
QString MineViewModel::userId() const {
    return Pref::isOpen() ? Pref::userModel().id : QString();
}
QString MineViewModel::userName() const {
    return Pref::isOpen() ? Pref::userModel().name.value_or(QString()) : QString();
}
QString MineViewModel::userEmail() const {
    return Pref::isOpen() ? Pref::userModel().email.value_or(QString()) : QString();
}
QString MineViewModel::userImage() const {
    return Pref::isOpen() ? Pref::userModel().image.value_or(QString()) : QString();
}
QString MineViewModel::durationText() const {
    // Totals format as zero while the store is closed.
    return formatDuration(Pref::isOpen() ? Pref::totalConnectionTime() : 0);
}
QString MineViewModel::bytesText() const {
    return formatBytes(Pref::isOpen() ? Pref::totalDataUsage() : 0);
}
QString MineViewModel::serverCode() const {
    return Pref::isOpen() ? Pref::vpn().countryCode.toUpper() : QString();
}
QString MineViewModel::customerServiceUrl() const {
    return Pref::isOpen() ? Pref::settingsModel().customerServiceUrl : QString();
}
QString MineViewModel::shareText() const {
    return Pref::isOpen() ? Pref::settingsModel().share : QString();
}
QString MineViewModel::termsUrl() const {
    return Pref::isOpen() ? Pref::settingsModel().termsCondition : QString();
}

QVariantList MineViewModel::contactOptions() const {
    QVariantList rows;
    if (!Pref::isOpen())
        return rows;
    // The global qualifier reaches the free function instead of this member of the same name.
    for (const ContactOption& option : ::contactOptions(Pref::settingsModel()))
        rows.append(QVariantMap{{QStringLiteral("label"), option.label},
                                {QStringLiteral("icon"), option.icon},
                                {QStringLiteral("url"), option.url}});
    return rows;
}

bool MineViewModel::openUrl(const QString& address) const {
    return UrlOpener::open(address);
}
bool MineViewModel::shareWithSystem(const QString& text) const {
    return ShareText::showSystemSheet(text);
}
void MineViewModel::copyText(const QString& text) const {
    ShareText::copyToClipboard(text);
}
QString MineViewModel::shareMailUrl(const QString& text) const {
    return ShareText::mailUrl(text);
}

void MineViewModel::enablePasswordless() const {
    MacVpnBackend::enablePasswordless();
}

QString MineViewModel::formatDuration(qint64 seconds) {
    return UsageText::duration(seconds);
}
QString MineViewModel::formatBytes(qint64 bytes) {
    return UsageText::bytes(bytes);
}

QString MineViewModel::deviceText() {
    return APIs::getDeviceName() + QStringLiteral(" - ") + APIs::getDeviceId();
}

bool MineViewModel::opensInView(const QUrl& url) {
    // A URL that does not parse stays in the view, so only a valid non-web scheme leaves it.
    // Schemes are compared lower-cased, so "HTTPS" stays too.
    if (!url.isValid())
        return true;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool MineViewModel::openLink(const QUrl& url) {
    // The URL is fully encoded, so characters outside ASCII reach the opener percent-escaped.
    return UrlOpener::open(url.toString(QUrl::FullyEncoded));
}
