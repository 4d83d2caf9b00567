/*
 * Fetches the notice list once per run, keeps the popup video cache in step with it, and shows
 * each due notice in turn. showIfNeeded first awaits the device's display code, then fetches,
 * syncs the videos and walks the notices. For each due notice it records today's date under the
 * notice's key in Pref::popupShown before awaiting the presenter.
 */
#include "popup_service.h"

#include "helpers/pref.h"
#include "services/device_service.h"
#include "services/file_cache.h"
#include "services/http_client.h"

#include <QDate>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Formatted as yyyy-MM-dd and compared as text in isDue.
QString today() {
    return QDate::currentDate().toString(Qt::ISODate);
}

// "always" is due every time. "daily" is due when never recorded or recorded on another day. Any
// other frequency, "once" or unknown, is due only when never recorded.
bool isDue(const PopupNotice& notice, const QMap<QString, QString>& shown) {
    const auto recorded = shown.constFind(notice.key());
    if (notice.frequency == QLatin1String("always"))
        return true;
    if (notice.frequency == QLatin1String("daily"))
        return recorded == shown.constEnd() || recorded.value() != today();
    return recorded == shown.constEnd();
}

} // namespace

QCoro::Task<QList<PopupNotice>> PopupService::_fetch() {
    HttpRequest request;
    request.url = HttpClient::apiUrl(QStringLiteral("popups"));
    request.timeLimit = 8s;
    const HttpResponse response = co_await HttpClient::send(request);
    // Every failure (non-200, timeout, text that is not a JSON list, an exception from parsing or
    // from PopupNotice::fromJson) gives an empty list.
    if (response.status != 200)
        co_return {};
    try {
        const Json list = json::parse(response.body);
        if (!list.is_array())
            co_return {};
        QList<PopupNotice> notices;
        for (const Json& item : list)
            notices.append(PopupNotice::fromJson(item));
        co_return notices;
    } catch (const std::exception&) {
        co_return {};
    }
}

void PopupService::_syncVideoCache(const QList<PopupNotice>& notices) {
    // An empty list, as after a failed fetch, prunes nothing, so cached videos survive.
    if (notices.isEmpty())
        return;
    QStringList wanted;
    for (const PopupNotice& notice : notices) {
        if (notice.video)
            wanted << *notice.video;
    }
    FileCache::popupVideos().prune(wanted);
    const QMap<QString, QString> shown = Pref::popupShown();
    for (const PopupNotice& notice : notices) {
        if (!notice.video)
            continue;
        // A "once" notice already shown needs no video; "daily" and other notices still download
        // theirs.
        if (notice.frequency == QLatin1String("once") && shown.contains(notice.key()))
            continue;
        // Not awaited: the downloads run on while the notices are shown.
        FileCache::popupVideos().download(*notice.video);
    }
}

QCoro::Task<> PopupService::showIfNeeded(NoticePresenter present) {
    if (s_started)
        co_return;
    // Set before the first co_await, so a second call made during the first returns at once.
    s_started = true;
    co_await DeviceService::ensureTjmCode();
    const QList<PopupNotice> notices = co_await _fetch();
    _syncVideoCache(notices);
    for (const PopupNotice& notice : notices) {
        // Read again on each pass, so a date recorded for an earlier notice with the same key
        // counts.
        if (!isDue(notice, Pref::popupShown()))
            continue;
        // Recorded before the dialog opens, so quitting while it shows does not show it again.
        QMap<QString, QString> shown = Pref::popupShown();
        shown.insert(notice.key(), today());
        Pref::setPopupShown(shown);
        // With no presenter, notices are only recorded as shown.
        if (present)
            co_await present(notice);
    }
}
