/*
 * Runs one tunnel-core console child and reads its standard error as newline-separated JSON
 * notices. Each complete line is parsed and mapped to state or byte events, and m_lastState drops
 * repeated states. The constructor wires the process signals: started sends "connecting",
 * readyReadStandardError feeds _readNotices, and finished flushes leftover output, then sends
 * "disconnected". stop() sets m_stopping so that zero-tunnel notices no longer send "connecting",
 * then escalates from SIGTERM to SIGKILL. The destructor disconnects before killing so that no
 * signal reaches a half-destroyed object.
 */
#include "psiphon_console_client.h"

#include "helpers/json_read.h"
#include "helpers/signal_wait.h"

#include <QCoroProcess>
#include <QDebug>
#include <QPointer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

using namespace std::chrono_literals;

namespace {

// How long to wait for the end of a child that got SIGKILL.
constexpr auto kKillWait = 1s;
// A notice line longer than this is not one of tunnel-core's; it is dropped.
constexpr qsizetype kMaxLineLength = 1024 * 1024;
// Error messages are cut to this many characters in the log.
constexpr qsizetype kMaxLoggedMessage = 300;

// The event map for a state, e.g. {"event":"state","state":"connected"}.
QVariantMap stateEvent(const QString& state) {
    return {{QStringLiteral("event"), QStringLiteral("state")}, {QStringLiteral("state"), state}};
}

// The integer at `key`, or 0 when the key is missing or holds anything but an integer, such as a
// float or a string.
qint64 integerIn(const Json& data, const char* key) {
    const auto found = data.find(key);
    return found != data.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

} // namespace

PsiphonConsoleClient::PsiphonConsoleClient(QObject* parent) : QObject(parent) {
    // The child gets no input and its standard output is discarded; only standard error, where
    // notices arrive, is read.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setReadChannel(QProcess::StandardError);
#ifdef Q_OS_LINUX
    // Should this program die without stopping it, the kernel stops the tunnel too.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // From the signal itself: a client that ends at once must still say "connecting" first.
    connect(&m_process, &QProcess::started, this, [this] {
        // A stop() called while the process was still starting already sent "disconnecting", so
        // "connecting" is suppressed.
        if (!m_stopping)
            _sendState(QStringLiteral("connecting"));
    });
    connect(&m_process, &QProcess::readyReadStandardError, this, &PsiphonConsoleClient::_readNotices);
    connect(&m_process, &QProcess::finished, this, &PsiphonConsoleClient::_onFinished);
}

PsiphonConsoleClient::~PsiphonConsoleClient() {
    // Disconnected first, so that no signal from the dying process reaches this client while it is
    // destroyed.
    m_process.disconnect(this);
    killNow();
}

void PsiphonConsoleClient::killNow() {
    if (isRunning()) {
        qInfo() << "Psiphon client killed, pid" << m_process.processId();
        m_process.kill();
    }
}

QCoro::Task<bool> PsiphonConsoleClient::start(QString program, QStringList arguments,
                                              QString workingDirectory) {
    // Detects deletion of this client while the start is awaited.
    QPointer<PsiphonConsoleClient> self(this);
    m_process.setWorkingDirectory(workingDirectory);
    const bool started = co_await qCoro(m_process).start(program, arguments, QIODevice::ReadOnly);
    // Deleted during the wait: no member may be touched.
    if (!self)
        co_return false;
    if (!started) {
        qWarning().noquote() << "Psiphon client could not be started:" << m_process.errorString();
        co_return false;
    }
    qInfo() << "Psiphon client started, pid" << m_process.processId();
    co_return true;
}

QCoro::Task<> PsiphonConsoleClient::stop(std::chrono::milliseconds grace) {
    QPointer<PsiphonConsoleClient> self(this);
    // Nothing runs, so no state is sent and no signal is given.
    if (!isRunning())
        co_return;
    // A repeated stop sends "disconnecting" only once but still sends SIGTERM again.
    if (!m_stopping) {
        m_stopping = true;
        _sendState(QStringLiteral("disconnecting"));
    }
    m_process.terminate();
    // The process object goes with this client (at the latest with the program): the wait ends then.
    const SignalWaitEnd end = co_await waitForSignal(&m_process, &QProcess::finished, grace);
    // Escalation happens only when the wait timed out while this client still exists and the child
    // still runs.
    if (end != SignalWaitEnd::timedOut || !self || !isRunning())
        co_return;
    qWarning() << "Psiphon client did not stop within" << grace.count() << "ms; killing it";
    m_process.kill();
    // The result is not checked, so stop() completes after at most kKillWait even if the child
    // outlives SIGKILL.
    co_await waitForSignal(&m_process, &QProcess::finished, kKillWait);
}

void PsiphonConsoleClient::_readNotices() {
    // New output is appended to the unfinished line left from earlier; `start` marks the first
    // byte not yet handled.
    m_partialLine += m_process.readAllStandardError();
    qsizetype start = 0;
    // Each complete line, without its newline, goes to _handleNotice. For example, the buffer
    // "a\nb\nc" handles "a" and "b" and keeps "c".
    for (qsizetype end = m_partialLine.indexOf('\n'); end >= 0; end = m_partialLine.indexOf('\n', start)) {
        _handleNotice(m_partialLine.mid(start, end - start));
        start = end + 1;
    }
    // Only the trailing, unterminated part stays buffered.
    m_partialLine.remove(0, start);
    // Bounds the buffer: an unterminated remainder over 1 MiB is discarded.
    if (m_partialLine.size() > kMaxLineLength)
        m_partialLine.clear();
}

void PsiphonConsoleClient::_handleNotice(const QByteArray& line) {
    // Lines that are not JSON notices (a crash trace, for one) are not logged: they may quote
    // the configuration.
    const Json notice = Json::parse(line.constData(), line.constData() + line.size(), nullptr, false);
    if (!notice.is_object())
        return;
    const auto type = notice.find("noticeType");
    if (type == notice.end() || !type->is_string())
        return;
    const auto dataField = notice.find("data");
    // A missing or non-object "data" reads as empty, so every integer below falls back to 0.
    const Json data = dataField != notice.end() && dataField->is_object() ? *dataField : Json::object();
    const std::string& kind = type->get_ref<const std::string&>();

    if (kind == "Tunnels") {
        // Any count from 1 up means connected. A count of 0, also when the count is missing, goes
        // back to "connecting" unless a stop is under way.
        const qint64 count = integerIn(data, "count");
        qInfo() << "Psiphon tunnels:" << count;
        if (count >= 1)
            _sendState(QStringLiteral("connected"));
        else if (!m_stopping)
            _sendState(QStringLiteral("connecting"));
    } else if (kind == "BytesTransferred") {
        // Byte counts are sent on every notice and are not de-duplicated like states; "received"
        // becomes "down" and "sent" becomes "up".
        emit event({{QStringLiteral("event"), QStringLiteral("bytes")},
                    {QStringLiteral("down"), integerIn(data, "received")},
                    {QStringLiteral("up"), integerIn(data, "sent")}});
    } else if (kind == "ListeningSocksProxyPort" || kind == "ListeningHttpProxyPort") {
        qInfo().noquote() << "Psiphon" << (kind == "ListeningSocksProxyPort" ? "SOCKS" : "HTTP")
                          << "proxy on local port" << integerIn(data, "port");
    } else if (kind == "SocksProxyPortInUse" || kind == "HttpProxyPortInUse") {
        qWarning().noquote() << "Psiphon:" << QString::fromStdString(kind) << integerIn(data, "port");
    } else if (kind == "EstablishTunnelTimeout" || kind == "Exiting") {
        qInfo().noquote() << "Psiphon:" << QString::fromStdString(kind);
    } else if (kind == "Error") {
        // Only the message string is logged, cut to kMaxLoggedMessage characters; other notice
        // types fall through and are ignored.
        const auto message = data.find("message");
        if (message != data.end() && message->is_string())
            qWarning().noquote()
                << "Psiphon error:"
                << QString::fromStdString(message->get<std::string>()).left(kMaxLoggedMessage);
    }
}

void PsiphonConsoleClient::_onFinished(int exitCode, QProcess::ExitStatus status) {
    // Output still buffered in the process is read before the end is reported.
    _readNotices();
    if (!m_partialLine.isEmpty()) {
        // A last line with no trailing newline is handled as well.
        _handleNotice(m_partialLine);
        m_partialLine.clear();
    }
    qInfo() << "Psiphon client ended:" << (status == QProcess::NormalExit ? "exit code" : "crashed, code")
            << exitCode;
    // finished() follows the last event; PsiphonPlugin::_retireClient relies on it to delete a
    // client that was still running when retired.
    _sendState(QStringLiteral("disconnected"));
    emit finished();
}

void PsiphonConsoleClient::_sendState(const QString& state) {
    // Equal consecutive states are dropped; e.g. two Tunnels notices with count 2 send "connected"
    // once.
    if (state == m_lastState)
        return;
    m_lastState = state;
    emit event(stateEvent(state));
}
