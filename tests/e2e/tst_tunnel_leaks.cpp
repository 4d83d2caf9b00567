// Nothing leaks outside the tunnel (tests/e2e/testnet.sh): names resolve at the DNS server the
// tunnel brings and the resolver file comes back as it was; with the kill switch, traffic leaves
// only through the tunnel, also after OpenVPN is killed, until the user disconnects. Everything
// happens inside the client namespace: its own /etc/resolv.conf and its own firewall.
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "linux/linux_openvpn_platform.h"
#include "services/vpn/kill_switch.h"
#include "services/vpn/mac_vpn_backend.h"
#include "services/vpn/vpn_diag_log.h"
#include "tunnel_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QString testnet(const char* name) {
    return qEnvironmentVariable(name);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Run {
    int exitCode = -1;
    QString output;
};

Run runCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(2000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// Looks a name up as any program does (the C library reads /etc/resolv.conf).
Run lookUp(const QString& name) {
    return runCommand(QStringLiteral("getent"), {QStringLiteral("ahostsv4"), name});
}

// A name no resolver has been asked before.
QString freshName() {
    return QStringLiteral("probe-%1.corva.test")
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// One ping to an address outside the tunnel: 0 when it came back.
int probeOutside() {
    return runCommand(QStringLiteral("ping"),
                      {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
                       testnet("CORVA_TESTNET_SERVER")})
        .exitCode;
}

bool killSwitchTableThere() {
    return runCommand(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("table"),
                                              QStringLiteral("inet"), QStringLiteral("corvavpn")})
               .exitCode == 0;
}

QString ruleset() {
    return runCommand(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("ruleset")}).output;
}

const QString kResolvConf = QStringLiteral("/etc/resolv.conf");

} // namespace

class TestTunnelLeaks : public QObject {
    Q_OBJECT

private:
    // Root of every path the test redirects (install directory, sudoers file, HOME, TMPDIR and the
    // preference store); it is removed together with the test object.
    QTemporaryDir m_root;
    QString m_username;
    QString m_password;
    QStringList m_stages;
    QStringList m_notices;
    // The resolver file as it was at the start; every test and every cleanup compare against these
    // exact bytes.
    QByteArray m_resolvConf;

    // Each test gets a fresh backend and an empty record of stages and notices, so checks such as
    // m_stages.last() see only this connection; the status callback is ignored.
    std::unique_ptr<MacVpnBackend> newBackend() {
        m_stages.clear();
        m_notices.clear();
        return std::make_unique<MacVpnBackend>([this](const QString& stage) { m_stages << stage; },
                                               [](const VpnStatusData&) {});
    }

    VpnConnectOptions login() const {
        VpnConnectOptions options;
        options.username = m_username;
        options.password = m_password;
        return options;
    }

    static QString profile(const char* variable) { return readText(testnet(variable)); }

    // The log of the latest OpenVPN: the helper's and the launcher's lines are in it.
    QString openvpnLog() const {
        // QDir::Time sorts newest first, so first() is the temporary directory of the latest
        // OpenVPN run; an empty result gives an empty log.
        const QFileInfoList directories =
            QDir(m_root.filePath(QStringLiteral("tmp")))
                .entryInfoList({QStringLiteral("corvavpn_??????")}, QDir::Dirs, QDir::Time);
        return directories.isEmpty()
                   ? QString()
                   : readText(directories.first().filePath() + QStringLiteral("/openvpn.log"));
    }

    // The disconnected stage can arrive before the stop has finished, so the stop also waits for
    // the diagnostic log's last line to report the port as no longer up.
    bool stopFinished() const {
        return !m_stages.isEmpty() && m_stages.last() == VpnStage::disconnected &&
               readText(VpnDiagLog::path()).trimmed().endsWith(QLatin1String("after: port_stillUp=false"));
    }

    void connectAndWait(MacVpnBackend& backend, const char* profileVariable) {
        backend.connect(profile(profileVariable), login());
        // QTRY polls while spinning the event loop, which lets the backend's stage callback run;
        // the check fails after 20 seconds without a connected stage.
        QTRY_VERIFY_WITH_TIMEOUT(m_stages.contains(VpnStage::connected), 20000);
    }

    void disconnectAndWait(MacVpnBackend& backend) {
        backend.disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopFinished(), 15000);
        // After the stop, no OpenVPN and no guard process may be left in this PID namespace.
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty() && guardProcesses().isEmpty(), 5000);
    }

private slots:
    void initTestCase() {
        // The whole case is skipped when the network is not set up, or when it has no DNS profile.
        if (const QString missing = missingTestNetwork(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (testnet("CORVA_TESTNET_PROFILE_DNS").isEmpty())
            QSKIP("the test network has no DNS resolvers (CORVA_DNS_RESPONDER not set)");
        QVERIFY(m_root.isValid());
        // The credentials file holds the username on its first line and the password on its
        // second; with fewer than two lines the setup fails.
        const QStringList credentials =
            readText(testnet("CORVA_TESTNET_CREDENTIALS")).split(QLatin1Char('\n'));
        QVERIFY(credentials.size() >= 2);
        m_username = credentials.at(0);
        m_password = credentials.at(1);

        // Everything the backend installs or writes goes under m_root, so the system's own paths
        // stay untouched.
        const QString installDir = m_root.filePath(QStringLiteral("root/usr/local/libexec/corvavpn"));
        const QString sudoersFile = m_root.filePath(QStringLiteral("root/etc/sudoers.d/corvavpn"));
        QVERIFY(QDir().mkpath(QFileInfo(sudoersFile).absolutePath()));
        Config::set(Setting::OpenvpnInstallDir, installDir);
        Config::set(Setting::SudoersFile, sudoersFile);
        Config::set(Setting::OpenvpnSource, QStringLiteral("/usr/sbin/openvpn"));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", m_root.filePath(QStringLiteral("tmp")).toUtf8());
        QVERIFY(Pref::initializeStore(m_root.filePath(QStringLiteral("store"))));
        OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());
        // Passwordless setup has to succeed before any connect.
        QVERIFY(QCoro::waitFor(MacVpnBackend::enablePasswordless()));
        QObject::connect(MyDialogs::instance(), &MyDialogs::notice, this,
                         [this](const QString&, const QString& message) { m_notices << message; });

        // The client namespace's own resolver file, which only the tunnel may change.
        m_resolvConf = readBytes(kResolvConf);
        // Before any tunnel, the namespace resolves through the test server itself; the "nothing
        // pushed" row relies on this baseline.
        QVERIFY(m_resolvConf.contains("nameserver " + testnet("CORVA_TESTNET_SERVER").toUtf8()));
        // A kill switch table left by something else would make every kill switch check
        // meaningless.
        QVERIFY(!killSwitchTableThere());
    }

    // Runs after each test function, passed or failed. It kills stray OpenVPN processes, turns the
    // switch off, and then requires the resolver file to be back byte for byte, so a test that
    // left it changed fails here as well.
    void cleanup() {
        for (const int pid : openvpnProcesses())
            ::kill(pid, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty() && guardProcesses().isEmpty(), 5000);
        QCoro::waitFor(KillSwitch::setEnabled(false));
        QTRY_VERIFY_WITH_TIMEOUT(!killSwitchTableThere(), 5000);
        QCOMPARE(readBytes(kResolvConf), m_resolvConf);
    }

    // While connected, names resolve where the tunnel says; afterwards the resolver file is back
    // byte for byte, whether the user disconnected or OpenVPN was killed.
    void namesResolveInsideTheTunnel_data() {
        QTest::addColumn<QByteArray>("profileVariable");
        QTest::addColumn<QString>("tunnelResolver"); // empty: the server pushes none
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<bool>("killed");
        QTest::newRow("pushed resolver, disconnect")
            << QByteArray("CORVA_TESTNET_PROFILE_DNS") << testnet("CORVA_TESTNET_DNS_GATEWAY")
            << QStringLiteral("in /etc/resolv.conf") << false;
        QTest::newRow("pushed resolver, OpenVPN killed")
            << QByteArray("CORVA_TESTNET_PROFILE_DNS") << testnet("CORVA_TESTNET_DNS_GATEWAY")
            << QStringLiteral("in /etc/resolv.conf") << true;
        // The profile pushes a host name where an address belongs. A gateway resolver is still
        // expected in the file, and the test checks that the name itself never reaches it.
        QTest::newRow("a pushed option that is no address is ignored")
            << QByteArray("CORVA_TESTNET_PROFILE_BAD_DNS") << testnet("CORVA_TESTNET_BAD_DNS_GATEWAY")
            << QStringLiteral("ignored a pushed option: DNS server \"resolver.invalid\" is not an IP address")
            << false;
        // No pushed resolver: the file must stay as it was, and the lookup must be answered by the
        // local resolver.
        QTest::newRow("nothing pushed") << QByteArray("CORVA_TESTNET_PROFILE_UDP") << QString()
                                        << QStringLiteral("the server pushed no DNS server") << false;
    }
    void namesResolveInsideTheTunnel() {
        QFETCH(QByteArray, profileVariable);
        QFETCH(QString, tunnelResolver);
        QFETCH(QString, logLine);
        QFETCH(bool, killed);
        auto backend = newBackend();
        // Only diagnostic lines written after this offset are searched, so lines from earlier rows
        // cannot satisfy the check.
        const qsizetype diagStart = readText(VpnDiagLog::path()).size();
        connectAndWait(*backend, profileVariable.constData());

        const QByteArray during = readBytes(kResolvConf);
        QVERIFY2(openvpnLog().contains(logLine), qPrintable(openvpnLog()));
        // The support report's log has it too.
        const QString diag = readText(VpnDiagLog::path()).mid(diagStart);
        QVERIFY2(diag.contains(QStringLiteral("[tunnel] DNS: ")) && diag.contains(logLine), qPrintable(diag));
        // A fresh name cannot be answered from any cache. Its presence in one resolver's query log
        // and absence from the other shows which resolver was actually asked.
        const QString name = freshName();
        const Run answer = lookUp(name);
        const QString localLog = readText(testnet("CORVA_TESTNET_DNS_LOCAL_LOG"));
        const QString tunnelLog = readText(testnet("CORVA_TESTNET_DNS_TUNNEL_LOG"));
        QCOMPARE(answer.exitCode, 0);
        // With no tunnel resolver, getent's first line starts with the test server's address
        // followed by a space, which is the local resolver's answer.
        if (tunnelResolver.isEmpty()) {
            QCOMPARE(during, m_resolvConf);
            QVERIFY(answer.output.startsWith(testnet("CORVA_TESTNET_SERVER") + QLatin1Char(' ')));
            QVERIFY(localLog.contains(name));
        } else {
            // Exactly one nameserver line is allowed, the tunnel's. The trailing newline keeps a
            // longer address that shares the same prefix from matching.
            QCOMPARE(during.count("nameserver "), 1);
            QVERIFY2(during.contains("nameserver " + tunnelResolver.toUtf8() + "\n"), during.constData());
            QVERIFY(!during.contains("resolver.invalid"));
            QVERIFY2(answer.output.startsWith(tunnelResolver + QLatin1Char(' ')), qPrintable(answer.output));
            QVERIFY(tunnelLog.contains(name));
            QVERIFY(!localLog.contains(name));
        }

        // SIGKILL skips OpenVPN's own teardown. The guard must still end and restore the file, and
        // the backend must still report disconnected.
        if (killed) {
            for (const int pid : openvpnProcesses())
                ::kill(pid, SIGKILL);
            QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty() && guardProcesses().isEmpty(), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(m_stages.last(), VpnStage::disconnected, 5000);
        } else {
            disconnectAndWait(*backend);
        }
        QCOMPARE(readBytes(kResolvConf), m_resolvConf);
    }

    // With the switch on, nothing gets out beside the tunnel, also once OpenVPN is gone; the
    // user's disconnect (or turning the switch off) lets traffic out again.
    void killSwitchHoldsUntilTheUserActs_data() {
        QTest::addColumn<bool>("byDisconnect"); // else by turning the switch off
        QTest::addColumn<bool>("namedServer");  // the profile names the server (the local resolver knows it)
        QTest::newRow("user disconnects") << true << false;
        QTest::newRow("user turns the switch off") << false << false;
        QTest::newRow("server by name, user disconnects") << true << true;
    }
    void killSwitchHoldsUntilTheUserActs() {
        QFETCH(bool, byDisconnect);
        QFETCH(bool, namedServer);
        // Baseline: the outside server answers before the switch is on, so a later failure can
        // only come from the switch.
        QCOMPARE(probeOutside(), 0);
        QVERIFY(QCoro::waitFor(KillSwitch::setEnabled(true)));
        auto backend = newBackend();
        QString udp = profile("CORVA_TESTNET_PROFILE_UDP");
        // Swaps the address in the remote line for a host name. The next check fails if the
        // profile's remote line did not have this exact form.
        if (namedServer)
            udp.replace(QStringLiteral("remote ") + testnet("CORVA_TESTNET_SERVER") + QLatin1Char(' '),
                        QStringLiteral("remote vpn.corva.test "));
        QVERIFY(!namedServer || udp.contains(QLatin1String("remote vpn.corva.test 1194")));
        backend->connect(udp, login());
        // By name, only when OpenVPN connects to the address the table lets through, without a
        // lookup of its own behind the switch.
        QTRY_VERIFY_WITH_TIMEOUT(m_stages.contains(VpnStage::connected), 20000);
        QVERIFY(killSwitchTableThere());
        // The backend's own query and nft must agree; tablePresent gives an optional, so a failed
        // query would not compare equal.
        QCOMPARE(QCoro::waitFor(KillSwitch::tablePresent()), std::optional<bool>(true));
        // The gateway inside the tunnel answers while the outside server does not, so the table
        // lets the tunnel through and nothing else.
        QCOMPARE(runCommand(QStringLiteral("ping"),
                            {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                             QStringLiteral("2"), testnet("CORVA_TESTNET_UDP_GATEWAY")})
                     .exitCode,
                 0);
        QVERIFY(probeOutside() != 0);

        for (const int pid : openvpnProcesses())
            ::kill(pid, SIGKILL);
        // Once OpenVPN is killed, the user sees exactly one notice, the translated holding
        // message. The table stays and outside traffic stays blocked even after the guard has
        // gone.
        QTRY_COMPARE_WITH_TIMEOUT(m_stages.last(), VpnStage::disconnected, 5000);
        QCOMPARE(m_notices, QStringList{AppTranslations::text(QStringLiteral("kill_switch_holding"))});
        QTRY_VERIFY_WITH_TIMEOUT(guardProcesses().isEmpty(), 5000);
        QVERIFY(killSwitchTableThere());
        QVERIFY(probeOutside() != 0);

        // Either user action must remove the table; only a disconnect also waits for the full
        // stop.
        if (byDisconnect) {
            disconnectAndWait(*backend);
            QVERIFY(!killSwitchTableThere());
        } else {
            QVERIFY(QCoro::waitFor(KillSwitch::setEnabled(false)));
            QTRY_VERIFY_WITH_TIMEOUT(!killSwitchTableThere(), 5000);
        }
        QCOMPARE(QCoro::waitFor(KillSwitch::tablePresent()), std::optional<bool>(false));
        QCOMPARE(probeOutside(), 0);
        // No table or rule anywhere in the ruleset may still carry the kill switch table's name.
        QVERIFY(!ruleset().contains(QLatin1String("corvavpn")));
    }

    // A connect without the switch takes away a table an earlier run left behind.
    void connectWithoutTheSwitchRemovesALeftover() {
        // Leaves a table behind the way a crash would: the switch is on, OpenVPN is killed and the
        // guard has ended, yet the table stays.
        QVERIFY(QCoro::waitFor(KillSwitch::setEnabled(true)));
        auto backend = newBackend();
        connectAndWait(*backend, "CORVA_TESTNET_PROFILE_UDP");
        for (const int pid : openvpnProcesses())
            ::kill(pid, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(guardProcesses().isEmpty(), 5000);
        QVERIFY(killSwitchTableThere());

        // The setting as a crashed program left it: on, but the next start turns it off
        // without removing anything itself.
        QVERIFY(Pref::box()->putBool(KillSwitch::settingKey, false));
        auto next = newBackend();
        connectAndWait(*next, "CORVA_TESTNET_PROFILE_UDP");
        QVERIFY(!killSwitchTableThere());
        QCOMPARE(probeOutside(), 0);
        disconnectAndWait(*next);
    }
};

// QTEST_GUILESS_MAIN runs the tests on a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(TestTunnelLeaks)
#include "tst_tunnel_leaks.moc"
