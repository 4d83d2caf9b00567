/*
 * Mirrors the recommended-app source for QML. Each change of the source rebuilds the list of
 * variant maps shown by the apps tab. load() runs the source's load as a coroutine while `loading`
 * is true, and open() launches an entry's link or shows an error.
 */
#include "apps_list.h"

#include "helpers/my_dialogs.h"
#include "helpers/translations.h"
#include "link_opener.h"

#include <QColor>
#include <QFile>
#include <QPointer>

AppsList::AppsList(QObject* parent) : QObject(parent) {
    connect(&m_source, &RecommendedApps::changed, this, [this] {
        // The list is rebuilt whole on each change; an unknown source list gives an empty one.
        m_apps.clear();
        for (const RecommendApp& app : m_source.apps().value_or(QList<RecommendApp>()))
            m_apps.append(toVariant(app));
        emit appsChanged();
    });
}

QString AppsList::brandGlyph(const QString& name) {
    // The name is lower-cased into a resource path. For example, "Telegram" checks
    // ":/brands/telegram.svg" and, when that resource exists, returns "qrc:/brands/telegram.svg".
    const QString path = QStringLiteral(":/brands/") + name.toLower() + QStringLiteral(".svg");
    return QFile::exists(path) ? QStringLiteral("qrc") + path : QString();
}

QVariantMap AppsList::toVariant(const RecommendApp& app) {
    QVariantList colors;
    for (const quint32 argb : app.colors)
        colors.append(QColor::fromRgba(argb));
    return {
        {QStringLiteral("name"), app.name},
        {QStringLiteral("description"), app.description},
        {QStringLiteral("descKey"), app.descKey},
        {QStringLiteral("logo"), app.logo.value_or(QString())},
        {QStringLiteral("screenshots"), app.screenshots.mid(0, 3)},
        {QStringLiteral("builtIn"), app.icon.has_value()},
        {QStringLiteral("icon"), app.icon.value_or(QString())},
        {QStringLiteral("brandGlyph"), app.icon ? brandGlyph(app.name) : QString()},
        {QStringLiteral("colors"), colors},
        {QStringLiteral("link"), app.link()},
    };
}

void AppsList::load() {
    // Calls made while a load is in progress do nothing.
    if (m_loading)
        return;
    // The task is started and not awaited; this call returns at its first suspension.
    runLoad();
}

QCoro::Task<> AppsList::runLoad() {
    QPointer<AppsList> self(this);
    m_loading = true;
    emit loadingChanged();
    co_await m_source._load();
    // Deleted during the load: no member may be touched.
    if (!self)
        co_return;
    m_loading = false;
    emit loadingChanged();
}

bool AppsList::open(int index) {
    const QString link =
        index >= 0 && index < m_apps.size() ? m_apps[index].toMap().value("link").toString() : QString();
    if (!link.isEmpty() && LinkOpener::open(link))
        return true;
    MyDialogs::error(AppTranslations::text(QStringLiteral("open_failed")));
    return false;
}
