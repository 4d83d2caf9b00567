#pragma once

#include <QCoroTask>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <chrono>

// One run of Psiphon tunnel-core's console client as a child process. Its JSON notices on
// standard error become the plug-in's events:
//   started                      -> {"event":"state","state":"connecting"}
//   Tunnels count >= 1           -> "connected"
//   Tunnels count 0              -> "connecting" (not while stopping)
//   BytesTransferred sent/received -> {"event":"bytes","down":received,"up":sent}
//   stop asked                   -> "disconnecting"
//   process ended                -> "disconnected"
// A state is sent only when it differs from the previous one.
class PsiphonConsoleClient : public QObject {
    Q_OBJECT
public:
    explicit PsiphonConsoleClient(QObject* parent = nullptr);
    // Kills a child that still runs.
    ~PsiphonConsoleClient() override;

    // True once the child runs; false when it could not be started.
    QCoro::Task<bool> start(QString program, QStringList arguments, QString workingDirectory);
    // SIGTERM, then SIGKILL when the child has not ended after `grace`. Completes when it ended
    // (or, should even SIGKILL not end it, a little later).
    QCoro::Task<> stop(std::chrono::milliseconds grace);
    // SIGKILL without waiting: at program exit no event loop is left to wait on.
    void killNow();

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }

signals:
    void event(const QVariantMap& event);
    // After the final "disconnected".
    void finished();

private:
    void _readNotices();
    void _handleNotice(const QByteArray& line);
    void _onFinished(int exitCode, QProcess::ExitStatus status);
    void _sendState(const QString& state);

    QProcess m_process;
    QByteArray m_partialLine;
    QString m_lastState;
    bool m_stopping = false;
};
