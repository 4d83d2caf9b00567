// The Psiphon backend over the real plug-in, which runs a fake of tunnel-core's console client.
#include "helpers/config.h"
#include "helpers/json_read.h"
#include "helpers/platform_channels.h"
#include "psiphon_plugin.h"
#include "services/vpn/psiphon_channels.h"
#include "services/vpn/psiphon_vpn_backend.h"
#include "settle.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace std::chrono_literals;

namespace {

// Upper bound in milliseconds for each wait on the fake client and for each settled call.
constexpr int kLimitMs = 5000;

// Signal 0 only probes the process. An error other than ESRCH, such as EPERM, still means the
// process exists; pids of 0 or below are rejected because kill would then address process groups.
bool processExists(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

// Clears the User permission bits, leaving the Owner, Group and Other bits, so comparing the
// result with Owner bits alone also checks that group and others have no access.
QFileDevice::Permissions ownerOnly(QFileDevice::Permissions permissions) {
    return permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

// Drives PsiphonVpnBackend through the installed plug-in, which runs the fake client as a real
// process. Stages and status snapshots are collected in members for whole-sequence comparisons,
// and cleanup requires that no client is left.
class TestPsiphonPlugin : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // The plug-in installed in initTestCase; noClientOutlivesThePlugIn installs a second one for a
    // while.
    PsiphonPlugin* m_plugin = nullptr;
    std::unique_ptr<PsiphonVpnBackend> m_backend;
    QStringList m_stages;
    QList<VpnStatusData> m_statuses;

    // By default this sends a configuration that only asks for byte reports, plus a one-character
    // entries text. It waits only for connect's task to finish; any stage after that comes from
    // the plug-in's events.
    void connectBackend(const QString& config = R"({"EmitBytesTransferred":true})",
                        const QString& entries = "e") {
        VpnConnectOptions options;
        options.psiphonClientConfig = config;
        options.psiphonServerEntries = entries;
        QVERIFY(settleWithin(m_backend->connect(QString(), options), kLimitMs)->done);
    }

    // Asks the plug-in to stop and waits until it has.
    void stop() {
        // Invokes "stop" directly on the plug-in's method channel, bypassing the backend, and
        // requires the call to finish within the limit.
        QVERIFY(settleWithin(MethodChannel(PsiphonChannels::methods).invokeMethod("stop"), kLimitMs)->done);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        Config::set(Setting::DataDirectory, m_dataDir.path());
        // Set before installPsiphonPlugin, so every client started afterwards inherits it.
        qputenv("FAKE_PSIPHON_INTERVAL_MS", "100");
        m_plugin = installPsiphonPlugin();
    }

    void init() {
        Config::set(Setting::PsiphonClient, QStringLiteral(FAKE_PSIPHON_CLIENT));
        qputenv("FAKE_PSIPHON_SCRIPT", "connect");
        // Restores what individual tests change: the script, the SIGTERM behaviour and the grace
        // period.
        qunsetenv("FAKE_PSIPHON_IGNORE_SIGTERM");
        m_plugin->setStopGracePeriod(3s);
        m_stages.clear();
        m_statuses.clear();
        // A fresh backend per test, so stages and snapshots from an earlier test never mix into
        // this one.
        m_backend = std::make_unique<PsiphonVpnBackend>(
            [this](const QString& stage) { m_stages << stage; },
            [this](const VpnStatusData& status) { m_statuses << status; });
    }

    void cleanup() {
        stop();
        // A process id of 0 means the plug-in has no client, and every test must end that way.
        QCOMPARE(m_plugin->clientProcessId(), 0);
        m_backend.reset();
    }

    void connectCarriesTrafficAndStops() {
        connectBackend(R"({"PropagationChannelId":"p","DataRootDirectory":"/elsewhere","SponsorId":"s",)"
                       R"("EmitBytesTransferred":true})",
                       "server entry text");
        // Connect itself reports the first "connecting"; the second and "connected" come from the
        // fake client's state events.
        QTRY_COMPARE_WITH_TIMEOUT(m_stages, QStringList({"connecting", "connecting", "connected"}), kLimitMs);
        const qint64 pid = m_plugin->clientProcessId();
        QVERIFY(processExists(pid));

        // Totals are sums of the 1500/300 increments; the duration grows.
        QTRY_VERIFY_WITH_TIMEOUT(!m_statuses.isEmpty() && m_statuses.last().byteIn.toLongLong() >= 3000,
                                 kLimitMs);
        // Each count is a sum of 1500/300 increments, so received bytes are a multiple of 1500 and
        // sent bytes are exactly a fifth of them: after two increments, 3000 in and 600 out.
        for (const VpnStatusData& status : std::as_const(m_statuses)) {
            const qint64 received = status.byteIn.toLongLong();
            QCOMPARE(received % 1500, 0);
            QCOMPARE(status.byteOut.toLongLong(), received / 5);
        }
        // Reaching "00:00:01" shows the ticker adds a second while the tunnel runs.
        QTRY_VERIFY_WITH_TIMEOUT(m_statuses.last().duration == QLatin1String("00:00:01"), 2500);

        // Configuration and entries: only the user may read them; the data root is the plug-in's.
        const QString dir = PsiphonPlugin::dataDirectory();
        // The data directory must be mode 0700 and the files below 0600.
        QCOMPARE(ownerOnly(QFileInfo(dir).permissions()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile config(dir + "/client_config.json");
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(ownerOnly(config.permissions()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const Json written = json::parse(config.readAll());
        // The written configuration keeps the given keys in their order, but its "/elsewhere" data
        // root is replaced with the plug-in's own directory.
        QCOMPARE(QString::fromStdString(written.dump()),
                 QString(R"({"PropagationChannelId":"p","DataRootDirectory":"%1","SponsorId":"s",)"
                         R"("EmitBytesTransferred":true})")
                     .arg(dir));
        QFile entries(dir + "/server_entries");
        QVERIFY(entries.open(QIODevice::ReadOnly));
        QCOMPARE(ownerOnly(entries.permissions()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(entries.readAll(), QByteArray("server entry text"));

        m_backend->disconnect();
        // mid(3) skips the three connect stages, leaving only what disconnect produced.
        QTRY_COMPARE_WITH_TIMEOUT(m_stages.mid(3), QStringList({"disconnecting", "disconnected"}), kLimitMs);
        // The client is already gone by the time "disconnected" is reported.
        QVERIFY(!processExists(pid));
        QCOMPARE(m_plugin->clientProcessId(), 0);

        // The totals stay until the next connect; the ticker is gone.
        const int snapshots = m_statuses.size();
        // The wait is longer than one tick, yet no snapshot arrives.
        QTest::qWait(1200);
        QCOMPARE(m_statuses.size(), snapshots);
    }

    // Each row names a fake-client script and the full stage sequence it must produce: "timeout"
    // and "fail" end disconnected, and "drop" returns to "connected".
    void scripts_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("stages");
        QTest::newRow("establish timeout")
            << QByteArray("timeout") << QStringList{"connecting", "connecting", "disconnected"};
        QTest::newRow("client fails")
            << QByteArray("fail") << QStringList{"connecting", "connecting", "disconnected"};
        QTest::newRow("tunnel drops and comes back")
            << QByteArray("drop")
            << QStringList{"connecting", "connecting", "connected", "connecting", "connected"};
    }

    // How the client's own course shows as stages.
    void scripts() {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, stages);
        qputenv("FAKE_PSIPHON_SCRIPT", script);
        connectBackend();
        QTRY_COMPARE_WITH_TIMEOUT(m_stages, stages, kLimitMs);
    }

    void startRefused_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("config");
        QTest::newRow("no client executable") << "/nonexistent/psiphon-tunnel-core"
                                              << "{}";
        // This source file exists but has no execute permission.
        QTest::newRow("client not executable") << QString(__FILE__) << "{}";
        QTest::newRow("client is a directory") << "/"
                                               << "{}";
        // An empty client column keeps the fake client from init, so only the configuration is at
        // fault.
        QTest::newRow("configuration not JSON") << QString() << "{not json";
        QTest::newRow("configuration not an object") << QString() << "[1]";
    }

    // A start that cannot happen ends with one "disconnected" and leaves no client.
    void startRefused() {
        QFETCH(QString, client);
        QFETCH(QString, config);
        if (!client.isEmpty())
            Config::set(Setting::PsiphonClient, client);
        connectBackend(config);
        // The refusal is complete by the time connect's task finishes, so no wait is needed here.
        QCOMPARE(m_stages, QStringList({"connecting", "disconnected"}));
        QCOMPARE(m_plugin->clientProcessId(), 0);
    }

    void startWhileRunningReplacesTheClient() {
        connectBackend();
        // Three stages means the client has reported "connected".
        QTRY_COMPARE_WITH_TIMEOUT(m_stages.size(), 3, kLimitMs);
        const qint64 first = m_plugin->clientProcessId();

        // When the second connect returns, the first client is already gone. Its session shows as
        // closing between the new "connecting" and the next one.
        connectBackend();
        const qint64 second = m_plugin->clientProcessId();
        QVERIFY(!processExists(first));
        QVERIFY(processExists(second) && second != first);
        QCOMPARE(m_stages.mid(3, 4),
                 QStringList({"connecting", "disconnecting", "disconnected", "connecting"}));
    }

    void stopKillsAClientThatIgnoresSigterm() {
        qputenv("FAKE_PSIPHON_IGNORE_SIGTERM", "1");
        // A short grace period makes the kill follow SIGTERM quickly, well inside kLimitMs.
        m_plugin->setStopGracePeriod(300ms);
        connectBackend();
        QTRY_COMPARE_WITH_TIMEOUT(m_stages.size(), 3, kLimitMs);
        const qint64 pid = m_plugin->clientProcessId();

        stop();
        QVERIFY(!processExists(pid));
        QCOMPARE(m_stages.mid(3), QStringList({"disconnecting", "disconnected"}));
    }

    // A plug-in that goes away takes its client with it.
    void noClientOutlivesThePlugIn() {
        // The backend's connect reaches this newer plug-in, as its clientProcessId is the client
        // started below.
        auto* plugin = new PsiphonPlugin();
        plugin->install();
        connectBackend();
        QTRY_COMPARE_WITH_TIMEOUT(m_stages.size(), 3, kLimitMs);
        const qint64 pid = plugin->clientProcessId();
        QVERIFY(processExists(pid));

        delete plugin;
        // Deleting the plug-in must end its client before delete returns, and a plug-in is
        // installed again so later tests and cleanup have a handler.
        QVERIFY(!processExists(pid));
        installPsiphonPlugin();
    }
};

QTEST_GUILESS_MAIN(TestPsiphonPlugin)
#include "tst_psiphon_plugin.moc"
