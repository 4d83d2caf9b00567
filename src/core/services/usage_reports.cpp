/*
 * Sends the signed-in user's usage totals and connection state to the server as multipart POSTs
 * that carry the stored token. storeDataUsage and updateUserStatus check the login, build their
 * form fields and hand them to post. post only logs the outcome: a missing reply, a non-200 status
 * and a reply that is not a JSON object are each logged, and nothing reaches the caller.
 */
#include "usage_reports.h"

#include "helpers/json_read.h"
#include "helpers/log_redaction.h"
#include "helpers/pref.h"
#include "services/http_client.h"

#include <QDebug>

namespace UsageReports {

namespace {

// Path and fields are taken by value, so the coroutine frame holds its own copies across the
// co_await.
QCoro::Task<> post(QString path, FormFields fields) {
    HttpRequest request;
    request.method = "POST";
    request.url = HttpClient::apiUrl(path);
    request.headers = JsonHeader | BearerHeader;
    request.token = Pref::token();
    request.body = HttpRequest::Body::Multipart;
    request.fields = fields;
    const HttpResponse response = co_await HttpClient::send(request);
    // No reply at all, as opposed to an error status: only the transport error is logged.
    if (!response.gotReply()) {
        qInfo().noquote() << "Error save data to server: " + response.error;
        co_return;
    }
    if (response.status != 200) {
        qInfo().noquote() << response.reason;
        response.logFailedStatus();
        co_return;
    }
    // A parse failure and a reply that is not an object both end in the catch; a valid reply is
    // redacted before it is logged.
    try {
        const Json reply = json::parse(response.body);
        qInfo().noquote() << redactedForLog(json::requireObject(reply, "reply"));
    } catch (const std::exception& e) {
        qInfo().noquote() << "Error save data to server: " + QString::fromUtf8(e.what());
    }
}

} // namespace

QCoro::Task<> storeDataUsage() {
    if (!Pref::isLoggedIn())
        co_return;
    // Built before the co_await: g++ 12 mishandles braced lists inside co_await expressions.
    const FormFields fields = {
        {QStringLiteral("user_id"), Pref::userModel().id},
        {QStringLiteral("data_use"), QString::number(Pref::totalDataUsage())},
        {QStringLiteral("time_duration"), QString::number(Pref::totalConnectionTime())}};
    co_await post(QStringLiteral("save-data"), fields);
}

QCoro::Task<> updateUserStatus(bool active) {
    if (!Pref::isLoggedIn())
        co_return;
    // The connection state is sent as "1" or "0".
    const FormFields fields = {
        {QStringLiteral("user_id"), Pref::userModel().id},
        {QStringLiteral("active"), active ? QStringLiteral("1") : QStringLiteral("0")}};
    co_await post(QStringLiteral("user-active"), fields);
}

} // namespace UsageReports
