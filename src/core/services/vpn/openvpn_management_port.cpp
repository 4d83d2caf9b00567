#include "openvpn_management_port.h"

#include "helpers/program_end.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <coroutine>

namespace {

// Resumes once the socket is connected, has failed, or `timeout` has passed, whichever comes
// first. A refused connection therefore ends the wait at once. Resumption is queued so that the
// socket's own signal emission has unwound before the caller may delete it, and happens only
// once however many of the three arrive.
class ConnectOutcome {
public:
    ConnectOutcome(QTcpSocket* socket, std::chrono::milliseconds timeout)
        : m_socket(socket), m_timeout(timeout) {}

    bool await_ready() const noexcept { return settled(); }
    void await_suspend(std::coroutine_handle<> waiting) {
        auto resumed = std::make_shared<bool>(false);
        const auto resumeOnce = [resumed, waiting] {
            if (*resumed)
                return;
            *resumed = true;
            waiting.resume();
        };
        m_connected = QObject::connect(m_socket, &QAbstractSocket::connected, m_socket, resumeOnce,
                                       Qt::QueuedConnection);
        m_failed = QObject::connect(m_socket, &QAbstractSocket::errorOccurred, m_socket, resumeOnce,
                                    Qt::QueuedConnection);
        QTimer::singleShot(m_timeout, m_socket, resumeOnce);
        // The wait of a stop that outlives its backend ends with the program at the latest.
        if (QObject* end = programEnd())
            m_programEnd = QObject::connect(end, &QObject::destroyed, m_socket, resumeOnce);
    }
    void await_resume() const noexcept {
        QObject::disconnect(m_connected);
        QObject::disconnect(m_failed);
        QObject::disconnect(m_programEnd);
    }

private:
    bool settled() const {
        return m_socket->state() == QAbstractSocket::ConnectedState ||
               m_socket->state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket* m_socket;
    std::chrono::milliseconds m_timeout;
    QMetaObject::Connection m_connected;
    QMetaObject::Connection m_failed;
    QMetaObject::Connection m_programEnd;
};

} // namespace

QCoro::Task<std::unique_ptr<QTcpSocket>> OpenvpnManagementPort::open(std::chrono::milliseconds timeout) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress(QString::fromLatin1(host)), port);
    co_await ConnectOutcome(socket.get(), timeout);
    if (socket->state() != QAbstractSocket::ConnectedState)
        co_return std::unique_ptr<QTcpSocket>();
    co_return socket;
}

bool OpenvpnManagementPort::sendSigterm(QTcpSocket& socket) {
    const bool written = socket.write("signal SIGTERM\n") >= 0;
    socket.flush();
    return written;
}
