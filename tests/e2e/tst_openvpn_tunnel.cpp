// MacVpnBackend against a real OpenVPN server (tests/e2e/testnet.sh): OpenVPN runs through sudo
// in the client namespace, installed first into a temporary root.
#include "backend_recorder.h"
#include "helpers/config.h"
#include "helpers/translations.h"
#include "linux/linux_openvpn_platform.h"
#include "services/vpn/mac_vpn_backend.h"
#include "services/vpn/openvpn_management_port.h"
#include "services/vpn/vpn_diag_log.h"
#include "tunnel_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QTcpSocket>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

VpnConnectOptions login(const QString& username, const QString& password) {
    VpnConnectOptions options;
    options.username = username;
    options.password = password;
    return options;
}

const QString kInstalled = QStringLiteral("已启用免密连接，之后连接无需再输入密码");
const QString kInstallFailed = QStringLiteral("启用免密连接失败（可能已取消授权）");
// An ordinary user that exists everywhere.
constexpr uint kNobody = 65534;

// Starts a program as `nobody` (no groups); setpriv replaces itself with the program.
void startAsNobody(QProcess& process, const QString& program, const QStringList& arguments) {
    process.start(QStringLiteral("setpriv"),
                  QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                              QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups"),
                              QStringLiteral("--"), program} +
                      arguments);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool chownToNobody(const QString& path) {
    return ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString testnet(const char* name) {
    return qEnvironmentVariable(name);
}

int runCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class RenamedUserPlatform : public LinuxOpenvpnPlatform {
public:
    explicit RenamedUserPlatform(QString name) : m_name(std::move(name)) {}
    QString userName() const override { return m_name; }

private:
    QString m_name;
};

} // namespace

class TestOpenvpnTunnel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_installDir;
    QString m_sudoersFile;
    QString m_username;
    QString m_password;
    BackendRecorder m_seen;

    static QString profile(const char* variable) { return readText(testnet(variable)); }
    static QString diagLog() { return readText(VpnDiagLog::path()); }

    bool stopFinished() const {
        return !m_seen.stages.isEmpty() && m_seen.stages.last() == VpnStage::disconnected &&
               diagLog().trimmed().endsWith(QLatin1String("after: port_stillUp=false"));
    }

    // Disconnects and checks that the stop ends with "disconnected" and no OpenVPN left.
    void disconnectAndCheck(MacVpnBackend& backend) {
        backend.disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopFinished(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    // A launcher installation for `nobody`, as an ordinary user has it: a directory every user
    // can reach, the sudoers rule active in this test's own mount namespace only (a temporary
    // directory mounted over /etc/sudoers.d), and profile directories owned by `nobody`.
    QString m_place;
    QString m_placeLauncher;
    bool m_sudoersMounted = false;

    QString placeFile(const QString& name) const { return m_place + QLatin1Char('/') + name; }

    bool ensureLauncherPlace() {
        if (!m_place.isEmpty())
            return true;
        QByteArray pattern("/tmp/corva-launcher-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            return false;
        m_place = QString::fromLocal8Bit(pattern);
        ::chmod(pattern.constData(), 0755);
        const QString sudoers = placeFile(QStringLiteral("sudoers.d"));
        if (!QDir().mkpath(sudoers) ||
            runCommand(QStringLiteral("mount"),
                       {QStringLiteral("--bind"), sudoers, QStringLiteral("/etc/sudoers.d")}) != 0)
            return false;
        m_sudoersMounted = true;

        Config::set(Setting::OpenvpnInstallDir, placeFile(QStringLiteral("libexec")));
        Config::set(Setting::SudoersFile, QStringLiteral("/etc/sudoers.d/corvavpn"));
        OpenvpnPlatform::install(std::make_unique<RenamedUserPlatform>(QStringLiteral("nobody")));
        const bool installed = QCoro::waitFor(MacVpnBackend::enablePasswordless());
        OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());
        Config::set(Setting::OpenvpnInstallDir, m_installDir);
        Config::set(Setting::SudoersFile, m_sudoersFile);
        m_placeLauncher = placeFile(QStringLiteral("libexec/openvpn"));
        return installed && QDir().mkpath(placeFile(QStringLiteral("tmp")));
    }

    // A profile directory of `nobody` (or of root) holding `profile`.
    QString profileDirectory(const QString& name, const QByteArray& profile, bool ownedByNobody = true) {
        const QString directory = placeFile(QStringLiteral("tmp/") + name);
        QDir().mkpath(directory);
        ::chmod(QFile::encodeName(directory).constData(), 0700);
        const QString config = directory + QStringLiteral("/config.ovpn");
        writeFileBytes(config, profile);
        if (ownedByNobody) {
            chownToNobody(directory);
            chownToNobody(config);
        }
        return directory;
    }

    QByteArray launcherProfile() const {
        return MacVpnBackend::profileWithAdditions(profile("CORVA_TESTNET_PROFILE_UDP"), m_username).toUtf8();
    }

    static bool managementPortOpen() {
        return QCoro::waitFor(OpenvpnManagementPort::open(std::chrono::milliseconds(500))) != nullptr;
    }

    int pingGateway(const char* variable) {
        return runCommand(QStringLiteral("ping"),
                          {QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-i"),
                           QStringLiteral("0.2"), QStringLiteral("-W"), QStringLiteral("2"),
                           testnet(variable)});
    }

private slots:
    void initTestCase() {
        if (const QString missing = missingTestNetwork(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(m_root.isValid());
        const QStringList credentials =
            readText(testnet("CORVA_TESTNET_CREDENTIALS")).split(QLatin1Char('\n'));
        QVERIFY(credentials.size() >= 2);
        m_username = credentials.at(0);
        m_password = credentials.at(1);

        // The fixed places, moved below a temporary root.
        m_installDir = m_root.filePath(QStringLiteral("root/usr/local/libexec/corvavpn"));
        m_sudoersFile = m_root.filePath(QStringLiteral("root/etc/sudoers.d/corvavpn"));
        QVERIFY(QDir().mkpath(QFileInfo(m_sudoersFile).absolutePath()));
        Config::set(Setting::OpenvpnInstallDir, m_installDir);
        Config::set(Setting::SudoersFile, m_sudoersFile);
        Config::set(Setting::OpenvpnSource, QStringLiteral("/usr/sbin/openvpn"));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", m_root.filePath(QStringLiteral("tmp")).toUtf8());
        OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());
        m_seen.listenToNotices();
    }

    void cleanup() {
        // A failed test must not leave its tunnel to the next one.
        for (const int pid : openvpnProcesses())
            ::kill(pid, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    void firstConnectInstallsTheRootCopy() {
        QVERIFY(!QFile::exists(m_installDir + QStringLiteral("/openvpn")));
        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_UDP"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::connected), 20000);
        QCOMPARE(m_seen.notices, QStringList{kInstalled});

        const QString copy = m_installDir + QStringLiteral("/openvpn");
        QCOMPARE(readText(m_sudoersFile), QStringLiteral("root ALL=(root) NOPASSWD: %1\n").arg(copy));
        struct stat rule {};
        QCOMPARE(::stat(QFile::encodeName(m_sudoersFile).constData(), &rule), 0);
        QCOMPARE(rule.st_mode & 07777, 0440u);
        QCOMPARE(rule.st_uid, 0u);
        struct stat executable {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &executable), 0);
        QCOMPARE(executable.st_mode & 07777, 0755u);
        QVERIFY(!QFile::exists(m_sudoersFile + QStringLiteral(".tmp")));
        // The rule's path holds the launcher; the real OpenVPN and the DNS helper sit beside it,
        // also root's.
        struct stat real {};
        QCOMPARE(::stat(QFile::encodeName(m_installDir + QStringLiteral("/openvpn.real")).constData(), &real),
                 0);
        QCOMPARE(real.st_mode & 07777, 0755u);
        QCOMPARE(real.st_uid, 0u);
        QCOMPARE(readBytes(copy), readBytes(Config::value(Setting::OpenvpnLauncher)));
        QCOMPARE(QDir(m_installDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("corvavpn-dns"), QStringLiteral("openvpn"),
                              QStringLiteral("openvpn.real")}));
        struct stat helper {};
        QCOMPARE(
            ::stat(QFile::encodeName(m_installDir + QStringLiteral("/corvavpn-dns")).constData(), &helper),
            0);
        QCOMPARE(helper.st_mode & 07777, 0755u);
        QCOMPARE(helper.st_uid, 0u);
        QCOMPARE(runCommand(QStringLiteral("/usr/sbin/visudo"), {QStringLiteral("-cf"), m_sudoersFile}), 0);

        disconnectAndCheck(*backend);
        m_seen.notices.clear();
        QVERIFY(QCoro::waitFor(MacVpnBackend::isPasswordlessEnabled()));
        QVERIFY(m_seen.notices.isEmpty());
    }

    void tunnelCarriesTraffic_data() {
        QTest::addColumn<QByteArray>("profileVariable");
        QTest::addColumn<QByteArray>("gatewayVariable");
        QTest::newRow("udp") << QByteArray("CORVA_TESTNET_PROFILE_UDP")
                             << QByteArray("CORVA_TESTNET_UDP_GATEWAY");
        QTest::newRow("tcp") << QByteArray("CORVA_TESTNET_PROFILE_TCP")
                             << QByteArray("CORVA_TESTNET_TCP_GATEWAY");
    }
    void tunnelCarriesTraffic() {
        QFETCH(QByteArray, profileVariable);
        QFETCH(QByteArray, gatewayVariable);
        auto backend = m_seen.newBackend();
        backend->connect(profile(profileVariable.constData()), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::connected), 20000);
        QCOMPARE(m_seen.stages.first(), VpnStage::connecting);
        QVERIFY(m_seen.stages.contains(VpnStage::authenticating));
        QCOMPARE(m_seen.stages.last(), VpnStage::connected);
        QCOMPARE(openvpnProcesses().size(), 1);
        QVERIFY(m_seen.notices.isEmpty());

        QCOMPARE(pingGateway(gatewayVariable.constData()), 0);
        // Byte counts arrive once a second; the duration counts from CONNECTED.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_seen.statuses.isEmpty() && m_seen.statuses.last().duration >= QLatin1String("00:00:02"), 6000);
        const VpnStatusData latest = m_seen.statuses.last();
        QVERIFY(latest.duration <= QLatin1String("00:00:05"));
        QVERIFY2(latest.byteIn.toLongLong() > 0 && latest.byteOut.toLongLong() > 0,
                 qPrintable(latest.byteIn + QLatin1Char('/') + latest.byteOut));

        const QString log = diagLog();
        static const QRegularExpression attached(
            QStringLiteral("\\[connect\\] management attached gen=\\d+, 持久连接已建立"));
        QVERIFY(log.contains(attached));
        disconnectAndCheck(*backend);
        QVERIFY(diagLog().contains(
            QLatin1String("persistent=true; sent-on-persistent; fresh-sent; after: port_stillUp=false")));
    }

    void serverRefuses_data() {
        QTest::addColumn<QByteArray>("profileVariable");
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("wrong password") << QByteArray("CORVA_TESTNET_PROFILE_UDP") << false;
        QTest::newRow("cipher the server does not offer")
            << QByteArray("CORVA_TESTNET_PROFILE_CHACHA") << true;
    }
    void serverRefuses() {
        QFETCH(QByteArray, profileVariable);
        QFETCH(bool, rightPassword);
        auto backend = m_seen.newBackend();
        backend->connect(profile(profileVariable.constData()),
                         login(m_username, rightPassword ? m_password : QStringLiteral("wrong")));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::denied), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(stopFinished(), 10000);
        QVERIFY(!m_seen.stages.contains(VpnStage::connected));
        QVERIFY(m_seen.stages.indexOf(VpnStage::denied) < m_seen.stages.lastIndexOf(VpnStage::disconnected));
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    void silentServerKeepsTryingUntilDisconnect() {
        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_SILENT"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::waitConnection), 10000);
        QTest::qWait(2000);
        QVERIFY(!m_seen.stages.contains(VpnStage::connected));
        QVERIFY(m_seen.stages.last() != VpnStage::disconnected);
        QCOMPARE(openvpnProcesses().size(), 1);
        disconnectAndCheck(*backend);
    }

    int tunnelCtl(const QString& command) {
        return runCommand(QStringLiteral("bash"), {testnet("CORVA_TESTNET_CTL"), command});
    }

    // OpenVPN restarts its connection and asks for the hold to be released again; the tunnel
    // comes back and carries traffic.
    void tunnelComesBackAfterARestart_data() {
        QTest::addColumn<bool>("serverStopsAndStarts");
        QTest::newRow("server restarts the client") << false;
        QTest::newRow("server stopped and started again") << true;
    }
    void tunnelComesBackAfterARestart() {
        QFETCH(bool, serverStopsAndStarts);
        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_RESTARTABLE"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::connected), 20000);
        QCOMPARE(pingGateway("CORVA_TESTNET_RESTARTABLE_GATEWAY"), 0);
        m_seen.stages.clear();

        m_seen.notices.clear();
        QCOMPARE(tunnelCtl(serverStopsAndStarts ? QStringLiteral("restart-server")
                                                : QStringLiteral("restart-client")),
                 0);
        // The client notices a vanished server after its ping-restart time (10 s).
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::reconnect), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_seen.stages.indexOf(VpnStage::connected) > m_seen.stages.indexOf(VpnStage::reconnect), 20000);
        QCOMPARE(m_seen.stages.last(), VpnStage::connected);
        QCOMPARE(pingGateway("CORVA_TESTNET_RESTARTABLE_GATEWAY"), 0);
        QVERIFY(m_seen.notices.isEmpty());
        QCOMPARE(openvpnProcesses().size(), 1);
        disconnectAndCheck(*backend);
    }

    void untrustedServerIsGivenUp() {
        auto backend = m_seen.newBackend();
        QElapsedTimer clock;
        clock.start();
        backend->connect(profile("CORVA_TESTNET_PROFILE_FOREIGN_CA"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(stopFinished(), 35000);
        QVERIFY(clock.elapsed() < 35000);
        QVERIFY(!m_seen.stages.contains(VpnStage::connected));
        QCOMPARE(m_seen.notices,
                 QStringList{AppTranslations::text(QStringLiteral("vpn_failure_certificate"))});
        QCOMPARE(backend->failure(), QStringLiteral("certificate"));
        QVERIFY(diagLog().contains(QLatin1String("certificate, 3 attempts in a row")));
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    void silentServerIsGivenUpAtTheTimeLimit() {
        Config::set(Setting::ConnectTimeLimit, QStringLiteral("4"));
        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_SILENT"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(stopFinished(), 15000);
        Config::set(Setting::ConnectTimeLimit, QStringLiteral("30"));
        QVERIFY(!m_seen.stages.contains(VpnStage::connected));
        QCOMPARE(m_seen.notices.size(), 1);
        QVERIFY(diagLog().contains(QLatin1String("not connected after 4 s")));
        QVERIFY(!backend->failure().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    void secondConnectSupersedesFirst_data() {
        QTest::addColumn<bool>("firstAttached");
        QTest::newRow("in quick succession") << false;
        QTest::newRow("after the first is up") << true;
    }
    void secondConnectSupersedesFirst() {
        QFETCH(bool, firstAttached);
        auto backend = m_seen.newBackend();
        const QString udp = profile("CORVA_TESTNET_PROFILE_UDP");
        const qsizetype logStart = diagLog().size();
        backend->connect(udp, login(m_username, m_password));
        if (firstAttached)
            QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::connected), 20000);
        backend->connect(udp, login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.count(VpnStage::connected) == (firstAttached ? 2 : 1), 20000);
        QTest::qWait(1000); // a late first tunnel would show up now
        QCOMPARE(openvpnProcesses().size(), 1);

        const QString log = diagLog().mid(logStart);
        static const QRegularExpression requested(QStringLiteral("\\[connect\\] requested gen=(\\d+)"));
        QList<int> generations;
        for (auto it = requested.globalMatch(log); it.hasNext();)
            generations << it.next().captured(1).toInt();
        QCOMPARE(generations.size(), 2);
        const QString attachedLine = QStringLiteral("management attached gen=%1");
        QVERIFY(log.contains(attachedLine.arg(generations.at(1))));
        if (!firstAttached) {
            QVERIFY(!log.contains(attachedLine.arg(generations.at(0))));
            QVERIFY(log.contains(QStringLiteral("superseded gen=%1").arg(generations.at(0))));
        }
        QCOMPARE(pingGateway("CORVA_TESTNET_UDP_GATEWAY"), 0);
        disconnectAndCheck(*backend);
    }

    void disconnectDuringConnect_data() {
        QTest::addColumn<bool>("afterLaunch");
        QTest::newRow("before launch") << false;
        QTest::newRow("after launch") << true;
    }
    void disconnectDuringConnect() {
        QFETCH(bool, afterLaunch);
        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_UDP"), login(m_username, m_password));
        if (afterLaunch)
            QTRY_VERIFY_WITH_TIMEOUT(!openvpnProcesses().isEmpty(), 10000);
        backend->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopFinished(), 10000);
        QTest::qWait(1500); // the superseded connect's own steps end within this
        QVERIFY(!m_seen.stages.contains(VpnStage::connected));
        QCOMPARE(m_seen.stages.last(), VpnStage::disconnected);
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    void staleOpenvpnIsStoppedByTheNextConnect() {
        // An OpenVPN of an earlier run, holding on the management port with nobody attached.
        const QString stale = m_root.filePath(QStringLiteral("stale"));
        QVERIFY(QDir().mkpath(stale));
        QFile config(stale + QStringLiteral("/config.ovpn"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(
            MacVpnBackend::profileWithAdditions(profile("CORVA_TESTNET_PROFILE_UDP"), m_username).toUtf8());
        config.close();
        qint64 stalePid = 0;
        QVERIFY(QProcess::startDetached(
            QStringLiteral("/usr/sbin/openvpn"),
            MacVpnBackend::openvpnArguments(config.fileName(), stale + QStringLiteral("/openvpn.log")), {},
            &stalePid));
        QTRY_VERIFY_WITH_TIMEOUT(
            readText(stale + QStringLiteral("/openvpn.log")).contains(QLatin1String("Need hold release")),
            10000);

        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_UDP"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::connected), 20000);
        QVERIFY(!openvpnProcesses().contains(int(stalePid)));
        QCOMPARE(openvpnProcesses().size(), 1);
        disconnectAndCheck(*backend);
    }

    void refusedProfileStartsNothing() {
        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_UDP") +
                             QStringLiteral("\nca /etc/ssl/certs/ca-certificates.crt\n"),
                         login(m_username, m_password));
        QTRY_COMPARE_WITH_TIMEOUT(m_seen.stages, (QStringList{VpnStage::connecting, VpnStage::disconnected}),
                                  5000);
        QCOMPARE(m_seen.notices, QStringList{QStringLiteral("服务器配置包含不安全的指令，已拒绝连接")});
        QVERIFY(diagLog().contains(QLatin1String("[connect] profile refused: ca (local file)")));
        QVERIFY(openvpnProcesses().isEmpty());
    }

    void earlierProfileDirectoriesAreRemoved() {
        const QStringList left = QDir(m_root.filePath(QStringLiteral("tmp")))
                                     .entryList({QStringLiteral("corvavpn_??????")}, QDir::Dirs);
        // Only the directory of the latest launch stays.
        QCOMPARE(left.size(), 1);
    }

    void installationIsSafeWithAnyNames_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("sourceDirectory");
        QTest::addColumn<bool>("installed");
        QTest::newRow("shell characters in the source path")
            << "root"
            << "src dir'$(touch pwned)`touch pwned2`\"" << true;
        QTest::newRow("user name the rule cannot hold") << "bad user$(touch pwned)"
                                                        << "src" << false;
    }
    void installationIsSafeWithAnyNames() {
        QFETCH(QString, userName);
        QFETCH(QString, sourceDirectory);
        QFETCH(bool, installed);

        QTemporaryDir place(m_root.filePath(QStringLiteral("install-XXXXXX")));
        QVERIFY(QDir::setCurrent(place.path()));
        const QString source = place.filePath(sourceDirectory);
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QFile::copy(QStringLiteral("/usr/sbin/openvpn"), source + QStringLiteral("/openvpn")));
        const QString installDir = place.filePath(QStringLiteral("libexec"));
        const QString sudoers = place.filePath(QStringLiteral("sudoers.d/corvavpn"));
        QVERIFY(QDir().mkpath(QFileInfo(sudoers).absolutePath()));
        Config::set(Setting::OpenvpnSource, source + QStringLiteral("/openvpn"));
        Config::set(Setting::OpenvpnInstallDir, installDir);
        Config::set(Setting::SudoersFile, sudoers);
        OpenvpnPlatform::install(std::make_unique<RenamedUserPlatform>(userName));
        m_seen.notices.clear();

        const bool result = QCoro::waitFor(MacVpnBackend::enablePasswordless());

        OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());
        Config::set(Setting::OpenvpnSource, QStringLiteral("/usr/sbin/openvpn"));
        Config::set(Setting::OpenvpnInstallDir, m_installDir);
        Config::set(Setting::SudoersFile, m_sudoersFile);
        QVERIFY(QDir::setCurrent(m_root.path()));

        QCOMPARE(result, installed);
        QCOMPARE(m_seen.notices, QStringList{installed ? kInstalled : kInstallFailed});
        QCOMPARE(QFile::exists(sudoers), installed);
        QVERIFY(!QFile::exists(sudoers + QStringLiteral(".tmp")));
        QVERIFY(!QFile::exists(place.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFile::exists(place.filePath(QStringLiteral("pwned2"))));
        if (installed)
            QCOMPARE(readText(sudoers),
                     QStringLiteral("root ALL=(root) NOPASSWD: %1/openvpn\n").arg(installDir));
    }

    void olderInstallationIsReplaced() {
        // The older layout: the real OpenVPN at the rule's path, nothing beside it.
        const QString real = m_installDir + QStringLiteral("/openvpn.real");
        const QString atRulePath = m_installDir + QStringLiteral("/openvpn");
        QVERIFY(QFile::remove(atRulePath));
        QVERIFY(QFile::rename(real, atRulePath));
        m_seen.notices.clear();
        QVERIFY(!QCoro::waitFor(MacVpnBackend::isPasswordlessEnabled()));

        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_UDP"), login(m_username, m_password));
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.contains(VpnStage::connected), 20000);
        QCOMPARE(m_seen.notices, QStringList{kInstalled});
        QVERIFY(QFile::exists(real));
        QCOMPARE(readBytes(atRulePath), readBytes(Config::value(Setting::OpenvpnLauncher)));
        QVERIFY(diagLog().contains(QLatin1String("older installation without launcher found")));
        disconnectAndCheck(*backend);
    }

    void launcherRefuses_data() {
        QTest::addColumn<QString>("how"); // "sudo" as nobody, "root" without sudo, "nobody" without sudo
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("why");

        const QStringList none;
        QTest::newRow("extra option --up")
            << "sudo"
            << "corvavpn_Nobod1" << QStringList{"--up", "/bin/sh"} << "unexpected arguments";
        QTest::newRow("kill switch twice")
            << "sudo"
            << "corvavpn_Nobod1" << QStringList{"--kill-switch", "--kill-switch"} << "unexpected arguments";
        QTest::newRow("kill switch off after the list")
            << "sudo"
            << "corvavpn_Nobod1" << QStringList{"--kill-switch-off"} << "unexpected argument";
        QTest::newRow("a second --config")
            << "sudo"
            << "corvavpn_Nobod1" << QStringList{"--config", "/etc/openvpn/x.conf"} << "unexpected arguments";
        QTest::newRow("another user's profile") << "sudo"
                                                << "corvavpn_RootD1" << none << "Permission denied";
        QTest::newRow("profile is a symbolic link") << "sudo"
                                                    << "corvavpn_Link01" << none << "config.ovpn";
        QTest::newRow("directory is a symbolic link") << "sudo"
                                                      << "corvavpn_Link02" << none << "corvavpn_Link02";
        QTest::newRow("outside the profile directory") << "sudo"
                                                       << "elsewhere" << none << "profile directory";
        QTest::newRow("log elsewhere") << "sudo"
                                       << "corvavpn_Nobod1" << QStringList{"log"} << "unexpected argument";
        QTest::newRow("other management port")
            << "sudo"
            << "corvavpn_Nobod1" << QStringList{"port"} << "unexpected argument";
        QTest::newRow("other option order")
            << "sudo"
            << "corvavpn_Nobod1" << QStringList{"order"} << "unexpected argument";
        QTest::newRow("profile smuggling past the parser") << "sudo"
                                                           << "corvavpn_Smugl1" << none << "NUL byte";
        QTest::newRow("missing SUDO_UID") << "root"
                                          << "corvavpn_Nobod1" << none << "SUDO_UID";
        QTest::newRow("not through sudo") << "nobody"
                                          << "corvavpn_Nobod1" << none << "through sudo";
    }
    void launcherRefuses() {
        QFETCH(QString, how);
        QFETCH(QString, directory);
        QFETCH(QStringList, extra);
        QFETCH(QString, why);
        QVERIFY(ensureLauncherPlace());

        const QByteArray good = launcherProfile();
        profileDirectory(QStringLiteral("corvavpn_Nobod1"), good);
        profileDirectory(QStringLiteral("corvavpn_RootD1"), good, false);
        const QString linked = profileDirectory(QStringLiteral("corvavpn_Link01"), QByteArray());
        QFile::remove(linked + QStringLiteral("/config.ovpn"));
        QFile::link(placeFile(QStringLiteral("tmp/corvavpn_Nobod1/config.ovpn")),
                    linked + QStringLiteral("/config.ovpn"));
        QFile::remove(placeFile(QStringLiteral("tmp/corvavpn_Link02")));
        QFile::link(placeFile(QStringLiteral("tmp/corvavpn_Nobod1")),
                    placeFile(QStringLiteral("tmp/corvavpn_Link02")));
        profileDirectory(QStringLiteral("elsewhere"), good);
        QByteArray smuggled = good;
        smuggled.prepend(QByteArray("remote 198.18.0.1 1194") + '\0' + QByteArray(240, ' ') + "writepid " +
                         placeFile(QStringLiteral("tmp/pid")).toUtf8() + "\n");
        profileDirectory(QStringLiteral("corvavpn_Smugl1"), smuggled);

        const QString dir = placeFile(QStringLiteral("tmp/") + directory);
        QStringList arguments = MacVpnBackend::openvpnArguments(dir + QStringLiteral("/config.ovpn"),
                                                                dir + QStringLiteral("/openvpn.log"));
        if (extra == QStringList{"log"})
            arguments.last() = placeFile(QStringLiteral("tmp/other.log"));
        else if (extra == QStringList{"port"})
            arguments[arguments.indexOf(QStringLiteral("15768"))] = QStringLiteral("15769");
        else if (extra == QStringList{"order"})
            arguments.move(arguments.indexOf(QStringLiteral("--management-hold")), arguments.size() - 1);
        else
            arguments += extra;

        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("SUDO_UID"));
        launcher.setProcessEnvironment(environment);
        if (how == QLatin1String("sudo"))
            startAsNobody(launcher, QStringLiteral("sudo"),
                          QStringList{QStringLiteral("-n"), m_placeLauncher} + arguments);
        else if (how == QLatin1String("nobody"))
            startAsNobody(launcher, m_placeLauncher, arguments);
        else
            launcher.start(m_placeLauncher, arguments);
        QVERIFY(launcher.waitForFinished(20000));
        const QString error = QString::fromUtf8(launcher.readAllStandardError()).trimmed();
        QVERIFY2(launcher.exitCode() != 0, qPrintable(error));
        QVERIFY2(error.contains(why) && !error.contains(QLatin1Char('\n')), qPrintable(error));
        QVERIFY(openvpnProcesses().isEmpty());
        QVERIFY(!managementPortOpen());
        QVERIFY(!QFile::exists(placeFile(QStringLiteral("tmp/pid"))));
        QVERIFY(!QFile::exists(placeFile(QStringLiteral("tmp/other.log"))));
    }

    void launcherFiltersWhatTheClientDidNotWrite() {
        QVERIFY(ensureLauncherPlace());
        // Written by some program of the user, not by the client: a directive the client leaves out.
        const QString pidFile = placeFile(QStringLiteral("tmp/pid"));
        const QString dir = profileDirectory(QStringLiteral("corvavpn_Smugl2"),
                                             launcherProfile() + "\nwritepid " + pidFile.toUtf8() + "\n");
        QProcess sudo;
        sudo.setStandardInputFile(QProcess::nullDevice());
        sudo.setStandardOutputFile(QProcess::nullDevice());
        startAsNobody(sudo, QStringLiteral("sudo"),
                      QStringList{QStringLiteral("-n"), m_placeLauncher} +
                          MacVpnBackend::openvpnArguments(dir + QStringLiteral("/config.ovpn"),
                                                          dir + QStringLiteral("/openvpn.log")));
        QVERIFY(sudo.waitForStarted(5000));
        const QString log = dir + QStringLiteral("/openvpn.log");
        QTRY_VERIFY_WITH_TIMEOUT(readText(log).contains(QLatin1String("Need hold release")), 10000);
        QVERIFY(!QFile::exists(pidFile));
        // OpenVPN runs as root, its log belongs to the caller.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(log).constData(), &info), 0);
        QCOMPARE(uint(info.st_uid), kNobody);
        std::unique_ptr<QTcpSocket> socket =
            QCoro::waitFor(OpenvpnManagementPort::open(std::chrono::seconds(1)));
        QVERIFY(socket);
        OpenvpnManagementPort::sendSigterm(*socket);
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
        sudo.kill();
        sudo.waitForFinished(5000);
    }

    void strangerOnTheManagementPortGetsNothing() {
        QProcess squatter;
        startAsNobody(squatter, QStringLiteral(CORVA_MANAGEMENT_SQUATTER), {});
        QByteArray heard;
        QTRY_VERIFY_WITH_TIMEOUT((heard += squatter.readAllStandardOutput()).startsWith("listening\n"), 5000);

        auto backend = m_seen.newBackend();
        backend->connect(profile("CORVA_TESTNET_PROFILE_UDP"), login(m_username, m_password));
        QTRY_COMPARE_WITH_TIMEOUT(m_seen.stages, (QStringList{VpnStage::connecting, VpnStage::disconnected}),
                                  15000);
        QCOMPARE(m_seen.notices, QStringList{AppTranslations::text(QStringLiteral("vpn_port_taken"))});
        QVERIFY(diagLog().contains(
            QStringLiteral("management port 15768 held by uid %1, not root").arg(kNobody)));
        QTest::qWait(1000); // anything sent late would arrive now
        heard += squatter.readAllStandardOutput();
        squatter.kill();
        squatter.waitForFinished(5000);
        QVERIFY2(!heard.contains("username") && !heard.contains("password") &&
                     !heard.contains(m_username.toUtf8()) && !heard.contains(m_password.toUtf8()) &&
                     !heard.contains("hold release") && !heard.contains("state on"),
                 heard.constData());
        QTRY_VERIFY_WITH_TIMEOUT(openvpnProcesses().isEmpty(), 5000);
    }

    void cleanupTestCase() {
        if (m_sudoersMounted)
            runCommand(QStringLiteral("umount"), {QStringLiteral("/etc/sudoers.d")});
        if (!m_place.isEmpty())
            QDir(m_place).removeRecursively();
    }

    void missingSourceExplainsItself() {
        Config::set(Setting::OpenvpnSource, m_root.filePath(QStringLiteral("nowhere/openvpn")));
        m_seen.notices.clear();
        QVERIFY(!QCoro::waitFor(MacVpnBackend::enablePasswordless()));
        Config::set(Setting::OpenvpnSource, QStringLiteral("/usr/sbin/openvpn"));
        QCOMPARE(m_seen.notices, QStringList{QStringLiteral("内置 openvpn 不可用，无法启用免密连接")});
    }
};

QTEST_GUILESS_MAIN(TestOpenvpnTunnel)
#include "tst_openvpn_tunnel.moc"
