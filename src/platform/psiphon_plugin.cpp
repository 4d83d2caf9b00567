/*
 * Serves the Psiphon command channel. handleMethodCall dispatches "prepare", "start" and "stop".
 * "start" validates the request, stops the current client, writes the configuration and server
 * entries into a private directory, then launches a new PsiphonConsoleClient. A generation counter
 * raised by each start and stop lets a start that resumes after a newer call give up silently.
 * Only the latest client's events reach the event channel; replaced clients are deleted once they
 * have ended, and at application quit the current one gets SIGKILL.
 */
#include "psiphon_plugin.h"

#include "helpers/config.h"
#include "helpers/json_read.h"
#include "helpers/platform_channels.h"
#include "psiphon_console_client.h"
#include "services/vpn/psiphon_channels.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Owner-only access: the directory gets read, write and execute for the owner, and files get read
// and write.
constexpr auto kPrivateDirectory = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Every start failure carries the error code "start_failed".
PlatformError startError(const QString& message) {
    return PlatformError(QStringLiteral("start_failed"), message);
}

// The directory, created when missing, with only the user allowed in.
bool makePrivateDirectory(const QString& path) {
    // isDir rejects a path that exists as something other than a directory. The permissions are
    // reset to owner-only on every call, also for an existing directory.
    return QDir().mkpath(path) && QFileInfo(path).isDir() && QFile::setPermissions(path, kPrivateDirectory);
}

// A fresh file that only the user can read: a file left at the path (or a link there) is
// replaced, never written through.
bool writePrivateFile(const QString& path, const QByteArray& content) {
    // Removal comes first so that NewOnly can succeed. If removal fails, the open fails instead of
    // reusing what is there.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        return false;
    // A short write or a failed flush counts as failure; the file is closed when `file` leaves
    // scope.
    return file.write(content) == content.size() && file.flush();
}

} // namespace

PsiphonPlugin::PsiphonPlugin(QObject* parent) : QObject(parent) {
    // Without an application object, no quit hook is connected.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PsiphonPlugin::_killClientNow);
}

// Each client kills its child as it is destroyed with this plug-in.
PsiphonPlugin::~PsiphonPlugin() = default;

void PsiphonPlugin::install() {
    MethodChannel(PsiphonChannels::methods)
        .setMethodCallHandler(
            [plugin = QPointer<PsiphonPlugin>(this)](const QString& method, const QVariant& arguments) {
                if (!plugin)
                    throw PlatformError(QStringLiteral("unavailable"),
                                        QStringLiteral("the Psiphon plug-in is gone"));
                return plugin->handleMethodCall(method, arguments);
            });
}

QString PsiphonPlugin::dataDirectory() {
    // Read from the setting on each call; e.g. a data directory "/x" gives "/x/psiphon".
    return Config::value(Setting::DataDirectory) + QStringLiteral("/psiphon");
}

qint64 PsiphonPlugin::clientProcessId() const {
    // Also 0 when the latest client has ended or none was ever made.
    return m_client && m_client->isRunning() ? m_client->processId() : 0;
}

QCoro::Task<QVariant> PsiphonPlugin::handleMethodCall(QString method, QVariant arguments) {
    // Answers with a bool: whether the configured client is an executable file.
    if (method == QLatin1String("prepare"))
        co_return _prepare();
    if (method == QLatin1String("start")) {
        co_await _start(arguments.toMap());
        co_return QVariant();
    }
    if (method == QLatin1String("stop")) {
        // Raising the generation makes any start still waiting abandon its launch.
        ++m_generation;
        co_await _stopClient();
        co_return QVariant();
    }
    throw PlatformError(QStringLiteral("unimplemented"), QStringLiteral("unknown method ") + method);
}

bool PsiphonPlugin::_prepare() {
    const QFileInfo client(Config::value(Setting::PsiphonClient));
    return client.isFile() && client.isExecutable();
}

QCoro::Task<> PsiphonPlugin::_start(QVariantMap arguments) {
    QPointer<PsiphonPlugin> self(this);
    // This call's generation; any later start or stop makes it stale.
    const int generation = ++m_generation;
    const QString program = Config::value(Setting::PsiphonClient);
    // Checked before anything else, so a missing client executable also leaves the running client
    // alone.
    if (!_prepare())
        throw startError(QStringLiteral("no runnable Psiphon client at ") + program);

    // Checked before the running client is touched: a bad request leaves it alone.
    Json config;
    // A parse failure becomes a "start_failed" error. Text such as "[1]" parses but is refused by
    // the object check below.
    try {
        config = json::parse(arguments.value(QStringLiteral("config")).toString());
    } catch (const JsonReadError&) {
        throw startError(QStringLiteral("the client configuration is not JSON"));
    }
    if (!config.is_object())
        throw startError(QStringLiteral("the client configuration is not a JSON object"));
    // Missing entries give an empty entries file.
    const QByteArray entries = arguments.value(QStringLiteral("entries")).toString().toUtf8();

    // Stops the previous client; this may take the whole grace period and a little more.
    co_await _stopClient();
    // A newer start or stop arrived while waiting and now decides what happens; this call returns
    // without error.
    if (!self || generation != m_generation)
        co_return;

    const QString dir = dataDirectory();
    if (!makePrivateDirectory(dir))
        throw startError(QStringLiteral("cannot create ") + dir);
    // Overrides any DataRootDirectory in the request, so the client's data stays in the private
    // directory.
    config["DataRootDirectory"] = json::str(dir);
    const QString configPath = dir + QStringLiteral("/client_config.json");
    const QString entriesPath = dir + QStringLiteral("/server_entries");
    // Both files are rewritten on every start. A failure here comes after the old client was
    // already stopped.
    if (!writePrivateFile(configPath, QByteArray::fromStdString(config.dump())) ||
        !writePrivateFile(entriesPath, entries))
        throw startError(QStringLiteral("cannot write the client's files in ") + dir);

    // The stopped client is detached before the new one takes m_client.
    _retireClient();
    // Parented to the plug-in, so it is destroyed with it and kills its child then.
    auto* client = new PsiphonConsoleClient(this);
    m_client = client;
    // The raw pointer is captured only for the comparison and is never dereferenced.
    connect(client, &PsiphonConsoleClient::event, this, [this, client](const QVariantMap& event) {
        // A retired client speaks no more.
        if (client == m_client)
            EventChannel(PsiphonChannels::events).send(event);
    });

    const QStringList commandLine = {QStringLiteral("-config"),
                                     configPath,
                                     QStringLiteral("-serverList"),
                                     entriesPath,
                                     QStringLiteral("-dataRootDirectory"),
                                     dir};
    // The child runs with the data directory as its working directory.
    const bool started = co_await client->start(program, commandLine, dir);
    // Overtaken during the start: no error is thrown even if the start failed, because the newer
    // call now deals with the client.
    if (!self || generation != m_generation)
        co_return;
    if (!started)
        throw startError(QStringLiteral("the Psiphon client did not start"));
}

QCoro::Task<> PsiphonPlugin::_stopClient() {
    // Does nothing when no client exists or it was deleted; a client that has already ended
    // returns from stop() at once.
    const QPointer<PsiphonConsoleClient> client = m_client;
    if (!client)
        co_return;
    co_await client->stop(m_stopGrace);
}

void PsiphonPlugin::_retireClient() {
    PsiphonConsoleClient* client = m_client;
    m_client = nullptr;
    if (!client)
        return;
    // An ended client is deleted on a later event-loop pass.
    if (!client->isRunning()) {
        client->deleteLater();
        return;
    }
    // Not even SIGKILL has ended it yet: it goes once it has, or with this plug-in.
    client->killNow();
    // The client deletes itself when its process finally reports finished.
    connect(client, &PsiphonConsoleClient::finished, client, &QObject::deleteLater);
}

void PsiphonPlugin::_killClientNow() {
    // Called on aboutToQuit. There is no waiting, since the event loop is ending.
    if (m_client)
        m_client->killNow();
}

PsiphonPlugin* installPsiphonPlugin() {
    // A weak function-local pointer: if the application object has deleted the plug-in, the next
    // call creates a new one.
    static QPointer<PsiphonPlugin> plugin;
    Q_ASSERT(QCoreApplication::instance());
    if (!plugin)
        plugin = new PsiphonPlugin(QCoreApplication::instance());
    // Runs on every call and registers the handler on the channel again.
    plugin->install();
    return plugin;
}
