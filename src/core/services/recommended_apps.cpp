/*
 * Loads the apps list in two steps: the reply text stored in preferences, then a fresh request.
 * changed is emitted after each. A good reply is stored for the next run and prunes app images
 * that are no longer listed.
 */
#include "recommended_apps.h"

#include "helpers/pref.h"
#include "services/file_cache.h"
#include "services/http_client.h"

#include <QPointer>

#include <chrono>

using namespace std::chrono_literals;

std::optional<QList<RecommendApp>> RecommendedApps::_parse(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    try {
        const Json list = json::parse(text);
        if (!list.is_array())
            return std::nullopt;
        QList<RecommendApp> apps;
        // One element that PopupNotice-style parsing rejects throws, which discards the whole
        // list.
        for (const Json& item : list)
            apps.append(RecommendApp::fromJson(item));
        return apps;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<> RecommendedApps::_load() {
    // Detects the object being destroyed while the request waits; members are touched only after
    // the check below.
    QPointer<RecommendedApps> self(this);
    if (!m_apps) {
        if (auto cached = _parse(Pref::recommendAppsJson().value_or(QString()))) {
            m_apps = std::move(cached);
            emit changed();
        }
    }
    HttpRequest request;
    request.url = HttpClient::apiUrl(QStringLiteral("recommend-apps"));
    request.timeLimit = 10s;
    const HttpResponse response = co_await HttpClient::send(request);
    if (!self)
        co_return;
    const QString body = QString::fromUtf8(response.body);
    // On a non-200 status or an unparseable body, the shown list stays; the built-in list is used
    // only when nothing is shown.
    const auto fetched = response.status == 200 ? _parse(body) : std::nullopt;
    if (fetched) {
        m_apps = fetched;
        Pref::setRecommendAppsJson(body);
        QStringList images;
        for (const RecommendApp& app : *fetched) {
            if (app.logo)
                images << *app.logo;
            images << app.screenshots;
        }
        // Pruned only after a good reply, so a failed fetch keeps every image.
        FileCache::appImages().prune(images);
    } else if (!m_apps) {
        m_apps = RecommendApp::builtIn();
    }
    emit changed();
}
