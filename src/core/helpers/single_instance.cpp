/*
 * Keeps one process per preference store. claim() first tries to connect to the local socket that
 * socketPath() derives from the data directory. If something answers, it writes one "activate"
 * line and emits handedOver() later from the event loop. If nothing answers, it removes any
 * leftover socket file and listens there. The listening process reads the first line of each
 * incoming connection and emits activationRequested() when that line is exactly the request.
 */
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace {
// The trailing newline lets the receiver wait for canReadLine() and compare the whole line,
// terminator included.
const QByteArray activateRequest = QByteArrayLiteral("activate\n");
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    // Only processes of the same user may connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // Takes every pending connection, since one newConnection signal can stand for several.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only a complete line is tested; a partial line waits for a later readyRead, and
                // any other text is ignored.
                if (socket->canReadLine() && socket->readLine() == activateRequest)
                    emit activationRequested();
            });
        }
    });
}

QString SingleInstance::socketPath(const QString& dataDirectory) {
    // When no runtime location is available, the temporary directory is used instead.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    // The absolute path is hashed, so relative and absolute spellings of the same directory give
    // the same socket.
    const QByteArray store = QDir(dataDirectory).absolutePath().toUtf8();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(store, QCryptographicHash::Sha256).toHex().left(16));
    return QDir(runtime).filePath(QStringLiteral("corvavpn-%1.sock").arg(digest));
}

bool SingleInstance::claim(const QString& socketPath) {
    auto* socket = new QLocalSocket(this);
    socket->connectToServer(socketPath, QIODevice::WriteOnly);
    // Connecting or connected both mean a listener exists.
    if (socket->state() != QLocalSocket::UnconnectedState) {
        // Someone listens: hand over once the request has left, or give up after a while.
        auto finish = [this, socket] {
            // The "done" property lets finish run only once, although the write, an error and the
            // timer can each trigger it.
            if (socket->property("done").toBool())
                return;
            socket->setProperty("done", true);
            // Queued: the caller learns of it from the event loop, after claim() has returned.
            QMetaObject::invokeMethod(this, &SingleInstance::handedOver, Qt::QueuedConnection);
        };
        connect(socket, &QLocalSocket::bytesWritten, this, [socket, finish] {
            if (socket->bytesToWrite() == 0)
                finish();
        });
        connect(socket, &QLocalSocket::errorOccurred, this, finish);
        // 3000 ms is the upper bound on waiting. The timer is tied to the socket, so it does not
        // fire once the socket is gone.
        QTimer::singleShot(3000, socket, finish);
        socket->write(activateRequest);
        socket->flush();
        return false;
    }
    socket->deleteLater();
    // Nobody answers: a socket file left by a process that died is in the way.
    QLocalServer::removeServer(socketPath);
    // A failed listen still returns true: this process runs as the first, and only later starts
    // cannot reach it.
    if (!m_server.listen(socketPath))
        qWarning().noquote() << "Cannot listen for later starts:" << m_server.errorString();
    return true;
}
