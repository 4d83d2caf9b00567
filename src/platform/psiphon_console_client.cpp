#include "psiphon_console_client.h"

#include "helpers/json_read.h"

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
constexpr qsizetype kMaxLoggedMessage = 300;

QVariantMap stateEvent(const QString& state) {
    return {{QStringLiteral("event"), QStringLiteral("state")}, {QStringLiteral("state"), state}};
}

qint64 integerIn(const Json& data, const char* key) {
    const auto found = data.find(key);
    return found != data.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

} // namespace

PsiphonConsoleClient::PsiphonConsoleClient(QObject* parent) : QObject(parent) {
    _process.setStandardInputFile(QProcess::nullDevice());
    _process.setStandardOutputFile(QProcess::nullDevice());
    _process.setReadChannel(QProcess::StandardError);
#ifdef Q_OS_LINUX
    // Should this program die without stopping it, the kernel stops the tunnel too.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // From the signal itself: a client that ends at once must still say "connecting" first.
    connect(&_process, &QProcess::started, this, [this] {
        if (!_stopping)
            _sendState(QStringLiteral("connecting"));
    });
    connect(&_process, &QProcess::readyReadStandardError, this, &PsiphonConsoleClient::_readNotices);
    connect(&_process, &QProcess::finished, this, &PsiphonConsoleClient::_onFinished);
}

PsiphonConsoleClient::~PsiphonConsoleClient() {
    _process.disconnect(this);
    killNow();
}

void PsiphonConsoleClient::killNow() {
    if (isRunning()) {
        qInfo() << "Psiphon client killed, pid" << _process.processId();
        _process.kill();
    }
}

QCoro::Task<bool> PsiphonConsoleClient::start(QString program, QStringList arguments,
                                              QString workingDirectory) {
    QPointer<PsiphonConsoleClient> self(this);
    _process.setWorkingDirectory(workingDirectory);
    const bool started = co_await qCoro(_process).start(program, arguments, QIODevice::ReadOnly);
    if (!self)
        co_return false;
    if (!started) {
        qWarning().noquote() << "Psiphon client could not be started:" << _process.errorString();
        co_return false;
    }
    qInfo() << "Psiphon client started, pid" << _process.processId();
    co_return true;
}

QCoro::Task<> PsiphonConsoleClient::stop(std::chrono::milliseconds grace) {
    QPointer<PsiphonConsoleClient> self(this);
    if (!isRunning())
        co_return;
    if (!_stopping) {
        _stopping = true;
        _sendState(QStringLiteral("disconnecting"));
    }
    _process.terminate();
    const bool ended = co_await qCoro(_process).waitForFinished(grace);
    if (!self || ended || !isRunning())
        co_return;
    qWarning() << "Psiphon client did not stop within" << grace.count() << "ms; killing it";
    _process.kill();
    co_await qCoro(_process).waitForFinished(kKillWait);
}

void PsiphonConsoleClient::_readNotices() {
    _partialLine += _process.readAllStandardError();
    qsizetype start = 0;
    for (qsizetype end = _partialLine.indexOf('\n'); end >= 0; end = _partialLine.indexOf('\n', start)) {
        _handleNotice(_partialLine.mid(start, end - start));
        start = end + 1;
    }
    _partialLine.remove(0, start);
    if (_partialLine.size() > kMaxLineLength)
        _partialLine.clear();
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
    const Json data = dataField != notice.end() && dataField->is_object() ? *dataField : Json::object();
    const std::string& kind = type->get_ref<const std::string&>();

    if (kind == "Tunnels") {
        const qint64 count = integerIn(data, "count");
        qInfo() << "Psiphon tunnels:" << count;
        if (count >= 1)
            _sendState(QStringLiteral("connected"));
        else if (!_stopping)
            _sendState(QStringLiteral("connecting"));
    } else if (kind == "BytesTransferred") {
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
        const auto message = data.find("message");
        if (message != data.end() && message->is_string())
            qWarning().noquote()
                << "Psiphon error:"
                << QString::fromStdString(message->get<std::string>()).left(kMaxLoggedMessage);
    }
}

void PsiphonConsoleClient::_onFinished(int exitCode, QProcess::ExitStatus status) {
    _readNotices();
    if (!_partialLine.isEmpty()) {
        _handleNotice(_partialLine);
        _partialLine.clear();
    }
    qInfo() << "Psiphon client ended:" << (status == QProcess::NormalExit ? "exit code" : "crashed, code")
            << exitCode;
    _sendState(QStringLiteral("disconnected"));
    emit finished();
}

void PsiphonConsoleClient::_sendState(const QString& state) {
    if (state == _lastState)
        return;
    _lastState = state;
    emit event(stateEvent(state));
}
