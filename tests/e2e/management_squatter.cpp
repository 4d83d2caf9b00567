// A stranger on the management port: listens on 127.0.0.1:15768 before the client's OpenVPN can,
// plays OpenVPN's greeting and credential request as bait, and writes everything it receives to
// its standard output. Says "listening" first.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 15768)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            socket->write(">INFO:OpenVPN Management Interface Version 5 -- type 'help' for more info\n"
                          ">HOLD:Waiting for hold release:0\n"
                          ">PASSWORD:Need 'Auth' username/password\n");
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray bytes = socket->readAll();
                std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
                std::fflush(stdout);
            });
        }
    });
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
