#include "openvpn_management_port.h"

#include <QCoroAbstractSocket>
#include <QHostAddress>
#include <QTcpSocket>

QCoro::Task<std::unique_ptr<QTcpSocket>> OpenvpnManagementPort::open(std::chrono::milliseconds timeout) {
    auto socket = std::make_unique<QTcpSocket>();
    const bool connected =
        co_await qCoro(socket.get())
            .connectToHost(QHostAddress(QString::fromLatin1(host)), port, QIODevice::ReadWrite, timeout);
    if (!connected)
        co_return std::unique_ptr<QTcpSocket>();
    co_return socket;
}

bool OpenvpnManagementPort::sendSigterm(QTcpSocket& socket) {
    const bool written = socket.write("signal SIGTERM\n") >= 0;
    socket.flush();
    return written;
}
