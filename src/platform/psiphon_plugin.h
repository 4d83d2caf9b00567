#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <chrono>

class PsiphonConsoleClient;

// The Psiphon plug-in of the desktop platforms: answers "prepare", "start" and "stop" on the
// channel "corvavpn/psiphon" by running Psiphon tunnel-core's console client (the executable of
// the setting PsiphonClient), and sends its states and traffic on "corvavpn/psiphon/events".
//
// "start" takes {"config": client configuration JSON text, "entries": server entries text}. The
// configuration (with "DataRootDirectory" set to dataDirectory()) and the entries are written to
// files only the user can read, in that directory, and the client runs as
//   <client> -config FILE -serverList FILE -dataRootDirectory DIR
// A "start" while a client runs stops that client first. At most one client runs at a time, and
// none outlives the program.
class PsiphonPlugin : public QObject {
    Q_OBJECT
public:
    explicit PsiphonPlugin(QObject* parent = nullptr);
    ~PsiphonPlugin() override;

    // From now on this instance answers the command channel.
    void install();
    // Throws PlatformError for a start that cannot happen and for unknown methods.
    QCoro::Task<QVariant> handleMethodCall(QString method, QVariant arguments);

    // The running client's process id; 0 when none runs.
    qint64 clientProcessId() const;
    // How long "stop" waits after SIGTERM before it sends SIGKILL; 3 s unless set.
    void setStopGracePeriod(std::chrono::milliseconds grace) { m_stopGrace = grace; }

    // "psiphon" below the application-data directory: the client's data root, its configuration
    // and its server entries.
    static QString dataDirectory();

private:
    static bool _prepare();
    QCoro::Task<> _start(QVariantMap arguments);
    QCoro::Task<> _stopClient();
    // Forgets the current client, which must have been stopped; it is deleted once it has ended.
    void _retireClient();
    void _killClientNow();

    // The client of the latest start, running or ended.
    QPointer<PsiphonConsoleClient> m_client;
    // Raised by every start and stop: a start that was overtaken while it waited gives up.
    int m_generation = 0;
    std::chrono::milliseconds m_stopGrace = std::chrono::seconds(3);
};

// Creates the program's plug-in (owned by the application object, which must exist) and installs
// it on the channel. Later calls install and return the same instance.
PsiphonPlugin* installPsiphonPlugin();
