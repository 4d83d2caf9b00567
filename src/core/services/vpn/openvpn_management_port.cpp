#include "openvpn_management_port.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

QCoro::Task<std::unique_ptr<QTcpSocket>> OpenvpnManagementPort::open(std::chrono::milliseconds timeout) {
    auto socket = std::make_unique<QTcpSocket>();
    const QDeadlineTimer deadline(timeout);
    socket->connectToHost(QHostAddress(QString::fromLatin1(host)), port);
    // Waits for the outcome itself: a refused connection ends the attempt at once, where
    // waitForConnected would sit out the whole time-out.
    while (socket->state() != QAbstractSocket::ConnectedState &&
           socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        const auto changed = co_await qCoro(socket.get(), &QAbstractSocket::stateChanged,
                                            std::chrono::milliseconds(deadline.remainingTime()));
        if (!changed)
            break;
    }
    if (socket->state() != QAbstractSocket::ConnectedState)
        co_return std::unique_ptr<QTcpSocket>();
    co_return socket;
}

bool OpenvpnManagementPort::sendSigterm(QTcpSocket& socket) {
    const bool written = socket.write("signal SIGTERM\n") >= 0;
    socket.flush();
    return written;
}
