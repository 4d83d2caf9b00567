/*
 * Decides whether the server offers a newer build and, at most once per run, shows the update
 * prompt for it. checkAndPrompt gets the offer through _fetch and compares it with the compiled-in
 * version and build via isNewer, which splits versions with _numbers and orders them with
 * _compare. It then checks the stored skip key before calling the prompt. A "later" answer stores
 * a key made of the offered version and today's date, so that version is not offered again the
 * same day unless it is forced.
 */
#include "update_service.h"

#include "helpers/device_info.h"
#include "helpers/pref.h"
#include "services/http_client.h"

#include <QDate>
#include <QStringList>

#include <chrono>

using namespace std::chrono_literals;

namespace {
// An empty or unparsable piece gives 0: " 7 " gives 7, but "7b" gives 0.
qint64 readInt(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}
} // namespace

// Each dot-separated piece becomes one number, so "1..3" gives 1, 0, 3.
QList<qint64> UpdateService::_numbers(const QString& text) {
    QList<qint64> numbers;
    for (const QString& piece : text.split(QLatin1Char('.')))
        numbers << readInt(piece);
    return numbers;
}

int UpdateService::_compare(const QList<qint64>& a, const QList<qint64>& b) {
    for (int i = 0; i < 4; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool UpdateService::isNewer(const QString& remote, const QString& local, const QString& localBuild) {
    // With remote "1.4.2+37", local "1.4.2" and build "36", the numbers tie, so the build decides:
    // 37 > 36 means newer.
    const QStringList pieces = remote.split(QLatin1Char('+'));
    const int order = _compare(_numbers(pieces.first()), _numbers(local));
    if (order != 0)
        return order > 0;
    // Same version and no build suffix on the remote side means not newer.
    if (pieces.size() < 2)
        return false;
    return readInt(pieces.at(1)) > readInt(localBuild);
}

QCoro::Task<std::optional<AppUpdate>> UpdateService::_fetch() {
    HttpRequest request;
    request.url =
        HttpClient::apiUrl(QStringLiteral("app-version?platform=") + DeviceInfo::current().platform);
    request.timeLimit = 8s;
    const HttpResponse response = co_await HttpClient::send(request);
    // Any status other than 200 means no offer.
    if (response.status != 200)
        co_return std::nullopt;
    // A body that fails to parse or to map to AppUpdate gives no offer instead of an exception.
    try {
        co_return AppUpdate::fromJson(json::parse(response.body));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> UpdateService::checkAndPrompt(UpdatePrompt prompt) {
    if (s_checkStarted)
        co_return;
    // Set before the fetch, so neither a failed fetch nor a declined prompt is tried again until
    // resetForTests clears it.
    s_checkStarted = true;
    const std::optional<AppUpdate> offer = co_await _fetch();
    if (!offer)
        co_return;
    const QString version = QStringLiteral(CORVA_APP_VERSION);
    if (!isNewer(offer->version, version, QStringLiteral(CORVA_BUILD_NUMBER)))
        co_return;
    const QString skipKey = offer->version + QLatin1Char('|') + QDate::currentDate().toString(Qt::ISODate);
    // A forced offer ignores today's skip.
    if (!offer->force && Pref::skippedUpdate() == skipKey)
        co_return;
    if (!prompt)
        co_return;
    // Only an explicit "later" stores the skip; "update now" or a dismissal leaves it unset.
    const std::optional<bool> later = co_await prompt(*offer, version);
    if (later.value_or(false))
        Pref::setSkippedUpdate(skipKey);
}
