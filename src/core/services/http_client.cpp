/*
 * Sends every request through one lazily created QNetworkAccessManager and turns each reply into
 * an HttpResponse. send builds headers and body from the HttpRequest, then waits for the finished
 * signal within the optional time limit. It sorts the outcome into no reply (status 0 with error
 * text), a timeout, an oversized reply, or a status with its body. A scope guard releases the
 * reply on every path. The manager is deleted by a post routine when the application object is
 * destroyed.
 */
#include "http_client.h"

#include "helpers/config.h"
#include "helpers/signal_wait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

void HttpResponse::logFailedStatus() const {
    qInfo().noquote() << "Request failed with status: " + QString::number(status);
}

namespace {

QNetworkAccessManager* sharedManager = nullptr;

// The manager talks HTTP on a thread of its own. Left to the exit handlers, that thread can still be
// finishing a request (a background refresh the program did not wait for) while the heap is torn
// down; deleting the manager with the application stops and joins it first.
void deleteSharedManager() {
    delete sharedManager;
    sharedManager = nullptr;
}

} // namespace

// Created on first use; qAddPostRoutine registers its deletion for when the QCoreApplication is
// destroyed.
QNetworkAccessManager* HttpClient::manager() {
    if (!sharedManager) {
        sharedManager = new QNetworkAccessManager();
        qAddPostRoutine(deleteSharedManager);
    }
    return sharedManager;
}

// Plain concatenation: no slash is inserted between the base and `path`.
QUrl HttpClient::apiUrl(const QString& path) {
    return QUrl(Config::apiUrl() + path);
}

// Example: {("a b", "x&y"), ("c", "")} gives "a%20b=x%26y&c=".
QByteArray HttpClient::urlEncoded(const FormFields& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    QNetworkRequest networkRequest(request.url);
    // Skipped for multipart, so the body keeps the form-data content type the manager gives it.
    if ((request.headers & JsonHeader) && request.body != HttpRequest::Body::Multipart)
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (request.headers & BearerHeader)
        networkRequest.setRawHeader("Authorization", "Bearer " + request.token.toUtf8());
    if (request.headers & AcceptJsonHeader)
        networkRequest.setRawHeader("Accept", "application/json");

    QNetworkReply* rawReply = nullptr;
    switch (request.body) {
    case HttpRequest::Body::None:
        rawReply = manager()->sendCustomRequest(networkRequest, request.method);
        break;
    case HttpRequest::Body::Json:
        rawReply = manager()->sendCustomRequest(networkRequest, request.method, request.json);
        break;
    case HttpRequest::Body::UrlEncoded:
        // Replaces any JSON content type set above, since the body is form-encoded.
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                 QByteArrayLiteral("application/x-www-form-urlencoded"));
        rawReply = manager()->sendCustomRequest(networkRequest, request.method, urlEncoded(request.fields));
        break;
    case HttpRequest::Body::Multipart: {
        // Parented to the reply, so it is deleted together with the reply.
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : request.fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value.toUtf8());
            multipart->append(part);
        }
        rawReply = manager()->sendCustomRequest(networkRequest, request.method, multipart);
        multipart->setParent(rawReply);
        break;
    }
    }

    // The manager deletes its replies when it goes (at exit): then there is nothing left to release.
    const QPointer<QNetworkReply> reply(rawReply);
    // Disconnecting first keeps the size lambda, which refers to this frame's tooLarge, from
    // running after the frame ends.
    const auto release = qScopeGuard([reply] {
        if (reply) {
            reply->disconnect();
            reply->deleteLater();
        }
    });
    HttpResponse response;
    bool tooLarge = false;
    // Aborts once when more than maxReplyBytes has arrived. Example: a 16 MiB limit and 17 MiB
    // received aborts. The abort ends the wait below, and tooLarge reports it.
    QObject::connect(rawReply, &QNetworkReply::downloadProgress, rawReply,
                     [rawReply, &tooLarge, max = request.maxReplyBytes](qint64 received, qint64) {
                         if (received > max && !tooLarge) {
                             tooLarge = true;
                             rawReply->abort();
                         }
                     });

    // A reply that has already finished skips the wait.
    if (!rawReply->isFinished()) {
        const SignalWaitEnd end =
            co_await waitForSignal(rawReply, &QNetworkReply::finished, request.timeLimit);
        if (end == SignalWaitEnd::senderGone) {
            response.error = QStringLiteral("the request ended with the program");
            co_return response;
        }
        // The reply is aborted so the manager stops the transfer; the response carries the time
        // limit in milliseconds.
        if (end == SignalWaitEnd::timedOut) {
            rawReply->abort();
            response.timedOut = true;
            response.error =
                QStringLiteral("the request timed out after %1 ms").arg(request.timeLimit->count());
            co_return response;
        }
    }
    // Checked before the status, because the abort leaves a cancellation error that would
    // otherwise read as a network failure.
    if (tooLarge) {
        response.error = QStringLiteral("the reply is larger than %1 bytes").arg(request.maxReplyBytes);
        co_return response;
    }
    response.status = rawReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reason = rawReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // No status line came back, for example a failed lookup, a refused connection or a failed TLS
    // handshake.
    if (response.status == 0) {
        response.error = rawReply->errorString();
        co_return response;
    }
    // An error status (4xx, 5xx) is a reply; any other error (a connection reset mid-body, a body
    // that cannot be decompressed) means the body is not the one the server sent.
    const auto error = rawReply->error();
    // Errors below ContentAccessDenied come from the network layer. An error with a status under
    // 400 also means a damaged body. Example: 404 with ContentNotFoundError keeps its body as a
    // reply; a reset after a 200 turns into status 0.
    if (error != QNetworkReply::NoError &&
        (error < QNetworkReply::ContentAccessDenied || response.status < 400)) {
        response.status = 0;
        response.error = rawReply->errorString();
        co_return response;
    }
    // The body is read only after every check, so a failed request returns an empty body.
    response.body = rawReply->readAll();
    co_return response;
}
