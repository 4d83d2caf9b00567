// The management-interface half of MacVpnBackend: attach, the dialogue, and the receive path.
#include "mac_vpn_backend.h"

#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/translations.h"
#include "openvpn_management_port.h"
#include "openvpn_platform.h"
#include "vpn_diag_log.h"

#include <QCoroTimer>
#include <QTcpSocket>

using namespace std::chrono_literals;

namespace {

// Closes a socket whose connect this coroutine was resumed from: it is still inside that
// socket's event handling, so the socket is deleted once control is back in the event loop.
void discard(std::unique_ptr<QTcpSocket> socket) {
    socket->close();
    socket.release()->deleteLater();
}

} // namespace

QCoro::Task<> MacVpnBackend::_attachManagement(int n) {
    QPointer<QObject> alive(&m_lifetime);
    std::unique_ptr<QTcpSocket> socket;
    // OpenVPN needs a moment to listen after launch; a refused attempt fails at once.
    for (int attempt = 0; attempt < 25 && generation == n; ++attempt) {
        socket = co_await OpenvpnManagementPort::open(1s);
        if (socket)
            break;
        co_await QCoro::sleepFor(400ms);
    }
    if (generation != n) {
        if (socket)
            discard(std::move(socket));
        co_await _sigtermFresh();
        co_await _writeDiag(QStringLiteral("connect"),
                            QStringLiteral("superseded gen=%1 → 已杀掉 openvpn").arg(n));
        co_return;
    }
    if (!alive)
        co_return;
    if (!socket) {
        _emitStage(VpnStage::disconnected);
        co_await _writeDiag(QStringLiteral("connect"),
                            QStringLiteral("management attach FAILED (openvpn 未在端口监听)"));
        MyDialogs::error(QStringLiteral("无法连接 VPN 管理接口，请重试"));
        co_return;
    }

    // OpenVPN runs as root: whatever else listens on the port (any user may bind it first) gets
    // neither the credentials nor any command.
    const OpenvpnPlatform* platform = OpenvpnPlatform::current();
    const std::optional<uint> owner =
        platform ? platform->loopbackPeerOwner(socket->localPort(), socket->peerPort()) : std::nullopt;
    if (owner != 0u) {
        discard(std::move(socket));
        _emitStage(VpnStage::disconnected);
        // Built before the co_await: gcc 12 destroys a conditional's temporary twice in one.
        const QString uid = owner ? QString::number(*owner) : QStringLiteral("unknown");
        const QString message = QStringLiteral("management port %1 held by uid %2, not root: nothing sent")
                                    .arg(QString::number(OpenvpnManagementPort::port), uid);
        co_await _writeDiag(QStringLiteral("connect"), message);
        MyDialogs::error(AppTranslations::text(QStringLiteral("vpn_port_taken")));
        co_return;
    }

    QTcpSocket* connection = socket.release();
    managementSocket = connection;
    // A partial line left by an earlier connection belongs to no line of this one.
    lineBuffer.clear();
    co_await _writeDiag(QStringLiteral("connect"),
                        QStringLiteral("management attached gen=%1, 持久连接已建立").arg(n));
    QObject::connect(connection, &QTcpSocket::readyRead, &m_lifetime,
                     [this, connection] { _onMgmtData(connection->readAll()); });
    const auto onEnd = [this, connection] {
        QObject::disconnect(connection, nullptr, &m_lifetime, nullptr);
        _handleExit(connection);
    };
    QObject::connect(connection, &QTcpSocket::errorOccurred, &m_lifetime, onEnd);
    QObject::connect(connection, &QTcpSocket::disconnected, &m_lifetime, onEnd);
    initialHoldReleased = true;
    _send(QStringLiteral("state on"));
    // Log lines tell why an attempt failed; they are switched off once the tunnel is up.
    _send(QStringLiteral("log on"));
    _send(QStringLiteral("bytecount 1"));
    _send(QStringLiteral("hold release"));
    m_limitGeneration = n;
    m_connectLimit.start(std::chrono::seconds(Config::connectTimeLimitSeconds()));
}

void MacVpnBackend::_send(const QString& command) {
    if (managementSocket)
        managementSocket->write((command + QLatin1Char('\n')).toUtf8());
}

void MacVpnBackend::_onMgmtData(const QByteArray& bytes) {
    lineBuffer += QString::fromUtf8(bytes);
    qsizetype end;
    while ((end = lineBuffer.indexOf(QLatin1Char('\n'))) >= 0) {
        QString line = lineBuffer.left(end);
        lineBuffer.remove(0, end + 1);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.isEmpty())
            _handleLine(line);
    }
}

void MacVpnBackend::_handleLine(const QString& line) {
    if (line.startsWith(QLatin1String(">PASSWORD:"))) {
        if (line.contains(QLatin1String("Need 'Auth'"))) {
            _send(QStringLiteral("username \"Auth\" ") + _quote(authUsername.value_or(QString())));
            _send(QStringLiteral("password \"Auth\" ") + _quote(authPassword.value_or(QString())));
        } else if (line.contains(QLatin1String("Verification Failed"))) {
            m_connectLimit.stop();
            lastFailure = QStringLiteral("denied");
            _emitStage(VpnStage::denied);
            disconnect();
        }
    } else if (line.startsWith(QLatin1String(">STATE:"))) {
        _handleState(line.mid(7));
    } else if (line.startsWith(QLatin1String(">BYTECOUNT:"))) {
        _handleByteCount(line.mid(11));
    } else if (line.startsWith(QLatin1String(">HOLD:"))) {
        _handleHold(line.mid(6));
    } else if (line.startsWith(QLatin1String(">LOG:"))) {
        _handleLog(line.mid(5));
    }
}

void MacVpnBackend::_handleHold(const QString& text) {
    // OpenVPN holds again after every restart of its connection and waits for ever unless
    // released; the number is the pause it would have made itself, which keeps a dead server
    // from being retried in a tight loop.
    if (initialHoldReleased) {
        initialHoldReleased = false;
        return;
    }
    constexpr int longestPause = 5;
    const int pause = std::clamp(text.section(QLatin1Char(':'), -1).trimmed().toInt(), 0, longestPause);
    if (pause == 0) {
        _send(QStringLiteral("hold release"));
        return;
    }
    QTimer::singleShot(std::chrono::seconds(pause), &m_lifetime, [connection = managementSocket] {
        if (connection && connection == managementSocket)
            _send(QStringLiteral("hold release"));
    });
}

void MacVpnBackend::_handleLog(const QString& text) {
    if (reachedConnected)
        return;
    // "time,flags,message"
    const OpenvpnFailure failure = openvpnFailureOfLog(text.section(QLatin1Char(','), 2));
    if (failure == OpenvpnFailure::none)
        return;
    // A name that does not resolve is retried inside the attempt, without a restart.
    if (failure != OpenvpnFailure::nameNotResolved) {
        attempts.noteLog(failure);
        return;
    }
    if (attempts.attemptEnded(failure))
        _giveUp(failure, QStringLiteral("%1 attempts in a row").arg(OpenvpnAttempts::limit));
}

void MacVpnBackend::_giveUp(OpenvpnFailure failure, const QString& why) {
    m_connectLimit.stop();
    lastFailure = openvpnFailureName(failure);
    const int n = ++generation;
    VpnDiagLog::append(QStringLiteral("connect"),
                       QStringLiteral("gave up gen=%1: %2, %3 → 停止 openvpn").arg(n).arg(lastFailure, why));
    MyDialogs::error(AppTranslations::text(openvpnFailureNoticeKey(failure)));
    // Lines still buffered belong to the connection being stopped.
    lineBuffer.clear();
    _stopVpn();
}

void MacVpnBackend::_handleState(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    const QString state = fields.size() >= 2 ? fields.at(1) : QString();
    if (state == QLatin1String("CONNECTING") || state == QLatin1String("ADD_ROUTES")) {
        _emitStage(VpnStage::connecting);
    } else if (state == QLatin1String("WAIT")) {
        _emitStage(VpnStage::waitConnection);
    } else if (state == QLatin1String("AUTH")) {
        _emitStage(VpnStage::authenticating);
    } else if (state == QLatin1String("GET_CONFIG")) {
        _emitStage(VpnStage::getConfig);
    } else if (state == QLatin1String("ASSIGN_IP")) {
        _emitStage(VpnStage::assignIp);
    } else if (state == QLatin1String("CONNECTED")) {
        connectedSince = QDateTime::currentDateTime();
        _copyLauncherLines();
        if (!reachedConnected) {
            reachedConnected = true;
            m_connectLimit.stop();
            _send(QStringLiteral("log off"));
        }
        _emitStage(VpnStage::connected);
    } else if (state == QLatin1String("RECONNECTING")) {
        if (!reachedConnected && attempts.attemptEnded(openvpnFailureOfReason(fields.value(2)))) {
            _giveUp(attempts.last(), QStringLiteral("%1 attempts in a row").arg(OpenvpnAttempts::limit));
            return;
        }
        _emitStage(VpnStage::reconnect);
    } else if (state == QLatin1String("EXITING")) {
        _emitStage(VpnStage::disconnected);
    }
}

void MacVpnBackend::_handleByteCount(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 2 || !onStatus)
        return;
    VpnStatusData status;
    status.duration = _durationString();
    status.byteIn = fields.at(0).trimmed();
    status.byteOut = fields.at(1).trimmed();
    onStatus(status);
}

QString MacVpnBackend::durationText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    const auto twoDigits = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) + QLatin1Char(':') +
           twoDigits(seconds % 60);
}

QString MacVpnBackend::_durationString() {
    if (!connectedSince)
        return durationText(0);
    return durationText(connectedSince->secsTo(QDateTime::currentDateTime()));
}

QString MacVpnBackend::_quote(const QString& text) {
    QString quoted = text;
    // A line break would end the command early and start another one of the sender's choosing.
    quoted.remove(QLatin1Char('\n'));
    quoted.remove(QLatin1Char('\r'));
    quoted.remove(QChar(0));
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void MacVpnBackend::_handleExit(QTcpSocket* connection) {
    if (connection == managementSocket)
        m_connectLimit.stop();
    // OpenVPN ended without being asked to: the kill switch's table holds until the user acts.
    if (connection == managementSocket && killSwitchActive) {
        VpnDiagLog::append(QStringLiteral("connect"),
                           QStringLiteral("tunnel ended by itself; kill switch keeps traffic blocked"));
        MyDialogs::error(AppTranslations::text(QStringLiteral("kill_switch_holding")));
    }
    _emitStage(VpnStage::disconnected);
    _release(connection);
}

void MacVpnBackend::_release(QTcpSocket* connection) {
    connection->close();
    if (managementSocket == connection) {
        managementSocket.clear();
        connectedSince.reset();
    }
    connection->deleteLater();
}
