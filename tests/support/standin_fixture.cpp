/*
 * Starts corva-standin as a child process on a port it chooses, learns the address from the first
 * line it prints, and drives its /_control/ endpoints with blocking HTTP calls. Each start first
 * stops any running process, and stop clears the base URL and port. useAsService copies the base
 * URL into the client's Config.
 */
#include "standin_fixture.h"

#include "helpers/config.h"

#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <httplib.h>

namespace {

constexpr int kStartLimitMs = 10000;
constexpr int kStopLimitMs = 3000;
constexpr time_t kControlLimitSeconds = 10;

QString executable() {
    return qEnvironmentVariable("CORVA_BINARY_DIR") + QStringLiteral("/tools/standin/corva-standin");
}

std::string percentEncoded(const QString& value) {
    return QUrl::toPercentEncoding(value).toStdString();
}

} // namespace

StandIn::~StandIn() {
    stop();
}

bool StandIn::start(const QString& dataDirectory) {
    stop();
    QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--exit-on-stdin-close")};
    if (!dataDirectory.isEmpty())
        arguments << QStringLiteral("--data") << dataDirectory;
    // Standard input stays an open pipe: when the test process ends, however it ends, the pipe
    // closes and the stand-in stops with it. Its log goes to the test's own error output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable(), arguments);

    // Waits up to 10 s until either a whole line can be read or the process has exited.
    const bool announced = QTest::qWaitFor(
        [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
        kStartLimitMs);
    // A timeout and an exit without printing a line both fail, with QProcess's error text as the
    // reason.
    if (!announced || !m_process.canReadLine()) {
        m_error =
            QStringLiteral("%1 did not announce its address: %2").arg(executable(), m_process.errorString());
        stop();
        return false;
    }
    static const QRegularExpression announcement(
        QStringLiteral("^listening on (http://127\\.0\\.0\\.1:(\\d+))$"));
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const auto match = announcement.match(line);
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line from corva-standin: ") + line;
        stop();
        return false;
    }
    m_baseUrl = match.captured(1);
    m_port = match.captured(2).toInt();
    return true;
}

void StandIn::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        // Asks the process to terminate, then kills it if it has not ended within 3 s; the final
        // wait is also bounded by 3 s.
        m_process.terminate();
        if (!m_process.waitForFinished(kStopLimitMs)) {
            m_process.kill();
            m_process.waitForFinished(kStopLimitMs);
        }
    }
    m_baseUrl.clear();
    m_port = 0;
}

void StandIn::useAsService() const {
    Config::set(Setting::HostUrl, m_baseUrl);
    Config::set(Setting::IpLookupUrl, m_baseUrl + QStringLiteral("/json"));
    Config::set(Setting::CustomerServiceUrl, m_baseUrl + QStringLiteral("/chat"));
}

std::pair<int, Json> StandIn::control(const char* method, const std::string& path, const Json& body) const {
    // Each call makes a fresh client, with 10 s limits for connecting, reading and writing.
    httplib::Client client("127.0.0.1", m_port);
    client.set_connection_timeout(kControlLimitSeconds);
    client.set_read_timeout(kControlLimitSeconds);
    client.set_write_timeout(kControlLimitSeconds);
    const std::string target = "/_control/" + path;
    // A null body is sent as an empty payload.
    const std::string payload = body.is_null() ? std::string() : body.dump();
    const httplib::Result result =
        std::string(method) == "GET" ? client.Get(target) : client.Post(target, payload, "application/json");
    // No reply at all gives status 0 and a null body.
    if (!result)
        return {0, nullptr};
    // Parses without exceptions; a body that is not JSON becomes a null Json.
    Json reply = Json::parse(result->body, nullptr, false);
    return {result->status, reply.is_discarded() ? Json() : reply};
}

bool StandIn::misbehave(const QString& path, Json how) {
    how["path"] = path.toStdString();
    return control("POST", "misbehave", how).first == 200;
}

bool StandIn::reset() {
    return control("POST", "reset").first == 200;
}

Json StandIn::requests(const QString& path) const {
    Json all = control("GET", "requests").second;
    // With no path the whole list is returned; a reply that is not an array gives an empty array.
    if (path.isEmpty() || !all.is_array())
        return all.is_array() ? all : Json::array();
    Json matching = Json::array();
    for (const Json& request : all) {
        // Matches the request's "path" field exactly; a request without one is compared as an
        // empty string.
        if (request.value("path", std::string()) == path.toStdString())
            matching.push_back(request);
    }
    return matching;
}

bool StandIn::setData(const QString& name, const Json& content) {
    return control("POST", "data", Json{{"name", name.toStdString()}, {"content", content}}).first == 200;
}

bool StandIn::setRawData(const QString& name, const QString& text) {
    return control("POST", "data", Json{{"name", name.toStdString()}, {"raw", text.toStdString()}}).first ==
           200;
}

bool StandIn::useScenario(const QString& name) {
    return control("POST", "scenario", Json{{"name", name.toStdString()}}).first == 200;
}

QString StandIn::otp(const QString& email) const {
    // The email is percent-encoded, so "a+b" becomes "a%2Bb". Any status other than 200 gives an
    // empty string.
    const auto [status, reply] = control("GET", "otp?email=" + percentEncoded(email));
    return status == 200 ? QString::fromStdString(reply.value("otp", std::string())) : QString();
}
