#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// Plays OpenVPN's side of the management dialogue on 127.0.0.1:15768 (the test must own that
// address: a private network namespace). Like OpenVPN it treats "signal SIGTERM" as the end: after
// the hold release it closes every connection and stops listening; before it (the stale-process
// check of a new connect), it only closes that connection.
class FakeManagementServer : public QObject {
    Q_OBJECT
public:
    // Every line received, in order.
    QStringList received;
    bool released = false;

    bool start();
    bool listening() const { return m_server.isListening(); }
    void stop();
    // Writes to the connection that released the hold.
    void send(const QByteArray& bytes);
    void closeAttached();

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer m_server;
    QList<QTcpSocket*> m_connections;
    QPointer<QTcpSocket> m_attached;
};
