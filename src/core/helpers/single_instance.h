#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running program per user and preference store. The first process listens on a local socket
// named after the user and the store; a later one finds it there, asks it to bring its window
// forward and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);

    // The socket for `dataDirectory`: in the user's runtime directory, named after the directory.
    static QString socketPath(const QString& dataDirectory);

    // True when this process is the first and now listens; false when another one answered and has
    // been sent the request to show its window (call handedOver() to learn when it is on its way).
    bool claim(const QString& socketPath);

signals:
    // The first process: a later start asked for the window.
    void activationRequested();
    // The later process: the request has left (or could not be sent); it may end now.
    void handedOver();

private:
    QLocalServer m_server;
};
