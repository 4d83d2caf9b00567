#pragma once

#include "helpers/json_read.h"

#include <QProcess>
#include <QString>

#include <string>
#include <utility>

// Runs the stand-in of the web service (corva-standin) on a free loopback port for one test and
// drives its controls. The process ends with the fixture, and also when the test process dies.
// The control calls block: they are for test code only.
class StandIn {
public:
    StandIn() = default;
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Starts the stand-in with the default data directory, or `dataDirectory`; false, with the
    // reason in errorString(), when it does not listen within 10 s.
    bool start(const QString& dataDirectory = {});
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString errorString() const { return m_error; }

    // "http://127.0.0.1:<port>"
    QString baseUrl() const { return m_baseUrl; }
    // Points the client's settings at the stand-in: service base URL, IP lookup ("/json") and
    // customer-service page ("/chat").
    void useAsService() const;

    // Makes requests to `path` ("server/all", or "/media/<name>" outside the API) misbehave:
    // `how` holds any of "delay_ms", "status", "body", "content_type", "size_bytes", "close",
    // "endless" and "times".
    bool misbehave(const QString& path, Json how);
    // Forgets misbehaviour and recorded requests; restores the documents and the seed accounts.
    bool reset();
    // The requests received, oldest first, as the stand-in records them ("method", "path",
    // "target", "query", "headers", "content_type", "body", "form", "json"); only those to `path`
    // when it is given.
    Json requests(const QString& path = {}) const;
    // Replaces a document ("servers", "settings", "psiphon-config", "popups", "recommend-apps",
    // "app-version", "ip-lookup") with JSON, or with any text at all.
    bool setData(const QString& name, const Json& content);
    bool setRawData(const QString& name, const QString& text);
    // Serves the documents of the data directory's scenarios/<name> ("notices",
    // "update-optional", "update-forced", "apps-empty") until reset().
    bool useScenario(const QString& name);
    // The one-time code last mailed to `email`; "" when none was.
    QString otp(const QString& email) const;

private:
    // Sends a control request; the status (0 when none came) and the decoded reply body.
    std::pair<int, Json> control(const char* method, const std::string& path,
                                 const Json& body = nullptr) const;
    void stop();

    QProcess m_process;
    QString m_baseUrl;
    QString m_error;
    int m_port = 0;
};
