/*
 * Greets each loopback connection with OpenVPN's banner and hold notice, records every line it
 * reads, and makes the socket that sent hold release the target of send and closeAttached.
 */
#include "fake_management_server.h"

#include <QHostAddress>

bool FakeManagementServer::start() {
    received.clear();
    released = false;
    // UniqueConnection keeps repeated start calls from connecting accept more than once.
    connect(&m_server, &QTcpServer::newConnection, this, &FakeManagementServer::accept, Qt::UniqueConnection);
    return m_server.listen(QHostAddress::LocalHost, 15768);
}

void FakeManagementServer::stop() {
    m_server.close();
    // abort drops each connection at once, discarding any unsent data.
    for (QTcpSocket* socket : std::as_const(m_connections))
        socket->abort();
    m_connections.clear();
}

void FakeManagementServer::send(const QByteArray& bytes) {
    if (m_attached) {
        m_attached->write(bytes);
        m_attached->flush();
    }
}

void FakeManagementServer::closeAttached() {
    if (m_attached)
        m_attached->close();
}

void FakeManagementServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_connections << socket;
        socket->write(">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info\r\n"
                      ">HOLD:Waiting for hold release:0\r\n");
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void FakeManagementServer::read(QTcpSocket* socket) {
    while (socket->canReadLine()) {
        // Drops the newline that readLine keeps.
        const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
        received << line;
        if (line == QLatin1String("hold release")) {
            released = true;
            m_attached = socket;
        } else if (line == QLatin1String("signal SIGTERM")) {
            if (released)
                stop();
            else
                socket->close();
            // Stops reading: after stop() the socket has been aborted, and after close() no more
            // lines matter.
            return;
        }
    }
}
