#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// The headers of the service's conventions, combined with "|".
enum HttpHeader {
    NoHeaders = 0,
    JsonHeader = 1,      // "Content-Type": "application/json"
    BearerHeader = 2,    // "Authorization": "Bearer " + token ("Bearer " alone without a token)
    AcceptJsonHeader = 4 // "Accept": "application/json"
};

using FormFields = QList<std::pair<QString, QString>>;

struct HttpRequest {
    enum class Body { None, Json, Multipart, UrlEncoded };

    QByteArray method = "GET";
    QUrl url;
    int headers = NoHeaders;
    QString token;
    // The overall limit from sending to the last byte; nothing means the request ends only when
    // the reply is complete or the connection closes.
    std::optional<std::chrono::milliseconds> timeLimit;
    Body body = Body::None;
    QByteArray json;
    FormFields fields;
    // A reply larger than this is cut off and counts as a network error.
    qint64 maxReplyBytes = 16 * 1024 * 1024;
};

struct HttpResponse {
    int status = 0; // 0 when no HTTP reply arrived
    QByteArray body;
    QString reason; // the reply's reason phrase
    QString error;  // why the request failed without a reply; "" otherwise
    bool timedOut = false;

    bool gotReply() const { return status != 0; }
    // Writes "Request failed with status: <code>".
    void logFailedStatus() const;
};

// The one way services talk HTTP: a shared network access manager, the service's headers, bodies
// by the published standards, time limits. Certificate checks always stay on.
class HttpClient {
public:
    static QNetworkAccessManager* manager();
    // `apiUrl` + path.
    static QUrl apiUrl(const QString& path);
    static QCoro::Task<HttpResponse> send(HttpRequest request);

    // application/x-www-form-urlencoded with every reserved character percent-encoded.
    static QByteArray urlEncoded(const FormFields& fields);
};
