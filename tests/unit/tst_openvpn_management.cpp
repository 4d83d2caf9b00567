// The receive path and the stop of MacVpnBackend against a fake OpenVPN management server. The
// test runs in private network and PID namespaces (it re-executes itself under `unshare`), so
// 127.0.0.1:15768 is its own and the detached sudo children it causes are reaped with it.
#include "backend_recorder.h"
#include "fake_management_server.h"
#include "helpers/config.h"
#include "helpers/translations.h"
#include "linux/linux_openvpn_platform.h"
#include "services/vpn/mac_vpn_backend.h"
#include "services/vpn/vpn_diag_log.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Sets only the credentials of the connect options; every other field keeps its default.
VpnConnectOptions login(const QString& username, const QString& password) {
    VpnConnectOptions options;
    options.username = username;
    options.password = password;
    return options;
}

// Set just before re-executing under unshare, so its presence marks a process already inside the
// private namespaces.
const char* kIsolatedVariable = "CORVA_OPENVPN_TEST_ISOLATED";

// A new network namespace starts with loopback down, so the fake server could not listen. This
// reads the flags of "lo", adds IFF_UP and writes them back. It returns false if the socket, the
// read or the write fails, and it skips the write after a failed read.
bool bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    // Copying at most IFNAMSIZ − 1 bytes leaves the last byte of the value-initialised request
    // zero, so the name stays terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

// Returns empty when the log cannot be opened or holds no non-empty line. Blank lines are skipped
// so a trailing newline does not hide the last entry.
QString lastDiagLine() {
    QFile log(VpnDiagLog::path());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// Returns the whole log, or empty if it cannot be opened, for checks that search anywhere rather
// than only in the last line.
QString readDiag() {
    QFile log(VpnDiagLog::path());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class TestOpenvpnManagement : public QObject {
    Q_OBJECT

private:
    // Holds the fake install directory, HOME and TMPDIR for the whole run.
    QTemporaryDir m_root;
    // One server serves all tests: each test starts it and cleanup() stops it.
    FakeManagementServer m_server;
    // Collects the stages, statuses and notices of the backends it creates.
    BackendRecorder m_seen;

    // Waits until the backend stopped: the last stage "disconnected" and its stop logged.
    bool stopped() const {
        // Both checks are needed because the disconnected stage can arrive before the stop has
        // written its closing "after: port_stillUp=" entry to the diagnostic log.
        return !m_seen.stages.isEmpty() && m_seen.stages.last() == VpnStage::disconnected &&
               lastDiagLine().contains(QLatin1String("after: port_stillUp="));
    }

private slots:
    void initTestCase() {
        // Without the marker the process is not in the namespaces, so each test is skipped instead
        // of failing.
        if (!qEnvironmentVariableIsSet(kIsolatedVariable))
            QSKIP("needs root for private namespaces and `sudo -n` (run as root)");
        QVERIFY(m_root.isValid());
        // OpenVPN's stand-in: a root-runnable executable that ends at once; the fake server
        // plays the management side.
        const QString installDir = m_root.filePath(QStringLiteral("libexec"));
        QVERIFY(QDir().mkpath(installDir));
        // The launcher's place and the real copy beside it.
        for (const char* name : {"/openvpn", "/openvpn.real"}) {
            QFile fake(installDir + QLatin1String(name));
            QVERIFY(fake.open(QIODevice::WriteOnly));
            fake.write("#!/bin/sh\nexit 0\n");
            fake.close();
            // The owner gets read, write and execute, others read and execute, and the group
            // nothing, so the script can also be run by another user.
            QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadOther | QFile::ExeOther));
        }
        // The peer check reads the fake server's socket owner (root, like OpenVPN) from /proc.
        OpenvpnPlatform::install(std::make_unique<LinuxOpenvpnPlatform>());
        Config::set(Setting::OpenvpnInstallDir, installDir);
        // HOME and TMPDIR point into the temporary root so the diagnostic log and temporary files
        // stay there. XDG_STATE_HOME is cleared so the log path follows HOME.
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qunsetenv("XDG_STATE_HOME");
        qputenv("TMPDIR", m_root.path().toUtf8());
        // Connected once for the whole run, not once per backend.
        m_seen.listenToNotices();
    }

    // Stopping after every test frees the port even when a test fails midway.
    void cleanup() { m_server.stop(); }

    // Each chunk is written as it is, so rows can split lines across writes. "@wait:<ms>" and
    // "@close" are orders for the test loop and are never sent.
    void receivePath_data() {
        QTest::addColumn<QList<QByteArray>>("chunks"); // "@wait:<ms>" pauses between chunks
        QTest::addColumn<QStringList>("stages");       // after the first "connecting"
        QTest::addColumn<QStringList>("statuses");     // "duration in out"

        // Fourteen lines give nine stages, so some states share a stage or add none. The unknown
        // state and the two lines with missing fields sit between RECONNECTING and EXITING, where
        // no stage is expected, so they add nothing and the parse goes on to EXITING's
        // disconnected.
        QTest::newRow("every state of a run")
            << QList<QByteArray>{">STATE:1,RESOLVE,,,,,,\n>STATE:1,TCP_CONNECT,,,,,,\n>STATE:1,CONNECTING,,,,"
                                 ",,\n"
                                 ">STATE:1,WAIT,,,,,,\n>STATE:1,AUTH,,,,,,\n>STATE:1,GET_CONFIG,,,,,,\n"
                                 ">STATE:1,ASSIGN_IP,,198.18.1.2,,,,\n>STATE:1,ADD_ROUTES,,,,,,\n"
                                 ">STATE:1,CONNECTED,SUCCESS,198.18.1.2,198.18.0.1,1194,,\n"
                                 ">STATE:1,RECONNECTING,ping-restart,,,,,\n>STATE:1,SOMETHING_NEW,,,,,,\n"
                                 ">STATE:1\n>STATE:\n>STATE:1,EXITING,SIGTERM,,,,,\n"}
            << QStringList{"connecting", "wait_connection", "authenticating", "get_config",  "assign_ip",
                           "connecting", "connected",       "reconnect",      "disconnected"}
            << QStringList{};

        // A line is handled only once its newline arrives, whatever the chunk boundaries. A
        // trailing CR is dropped, and empty or blank lines are skipped. A byte count before
        // CONNECTED still reports duration 00:00:00.
        QTest::newRow("lines split across chunks, CRLF, empty lines")
            << QList<QByteArray>{">STA",       "TE:1,WA",
                                 "IT,,,,,,\r", "\n\r\n\n  \n>STATE:1,AUTH,,,,,,\r\n>BYTECO",
                                 "UNT:10,2",   "0\r\n"}
            << QStringList{"wait_connection", "authenticating"} << QStringList{"00:00:00 10 20"};

        // Invalid UTF-8 in the log line does not stop reading, and the CONNECTED line split inside
        // a multi-byte character across two chunks is still parsed, as is the count after it.
        QTest::newRow("malformed UTF-8 is replaced, not fatal")
            << QList<QByteArray>{">LOG:\xff\xfe\xc3\n>STATE:1,CONNECTED,SUCCESS,\xe4\xb8", "\xad,,\n"
                                                                                           ">BYTECOUNT:5,6\n"}
            << QStringList{"connected"} << QStringList{"00:00:00 5 6"};

        // A count with one field is dropped, and spaces around the numbers are trimmed. Duration
        // runs from CONNECTED: the count right after it reads 00:00:00 and the one 1100 ms later
        // reads 00:00:01.
        QTest::newRow("byte counts: two fields, one field, blanks; duration from CONNECTED")
            << QList<QByteArray>{">BYTECOUNT:1,2\n>BYTECOUNT:99\n>STATE:1,CONNECTED,SUCCESS,,,,,\n"
                                 ">BYTECOUNT: 12345 , 678 \n",
                                 "@wait:1100", ">BYTECOUNT:12346,679\n"}
            << QStringList{"connected"}
            << QStringList{"00:00:00 1 2", "00:00:00 12345 678", "00:00:01 12346 679"};

        // A verification failure gives denied and then disconnected, even with a reason in
        // brackets after it.
        QTest::newRow("verification failed with a reason: denied, then the full stop")
            << QList<QByteArray>{">STATE:1,AUTH,,,,,,\n>PASSWORD:Verification Failed: 'Auth' ['Data channel "
                                 "cipher "
                                 "negotiation failed (no shared cipher)']\n"}
            << QStringList{"authenticating", "denied", "disconnected"} << QStringList{};

        // A password request for another secret changes nothing, and the state line after it is
        // still read.
        QTest::newRow("other password lines are ignored")
            << QList<QByteArray>{">PASSWORD:Need 'Private Key' password\n>STATE:1,WAIT,,,,,,\n"}
            << QStringList{"wait_connection"} << QStringList{};

        // When the server drops the attached connection, the backend reaches disconnected without
        // any EXITING line.
        QTest::newRow("server closes the connection")
            << QList<QByteArray>{">STATE:1,WAIT,,,,,,\n", "@close"}
            << QStringList{"wait_connection", "disconnected"} << QStringList{};
    }
    // Every row first waits for the backend to attach and release the hold, so the chunks arrive
    // during a running connect.
    void receivePath() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, stages);
        QFETCH(QStringList, statuses);

        QVERIFY(m_server.start());
        auto backend = m_seen.newBackend();
        backend->connect(QStringLiteral("client\n"), login(QStringLiteral("alice"), QStringLiteral("pw")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.released, 10000);
        // These four commands come in this order from the first "state on"; "bytecount 1" asks
        // OpenVPN for counters every second. Other commands may come before them.
        QCOMPARE(m_server.received.mid(m_server.received.indexOf(QLatin1String("state on")), 4),
                 (QStringList{"state on", "log on", "bytecount 1", "hold release"}));

        for (const QByteArray& chunk : chunks) {
            if (chunk.startsWith("@wait:")) {
                QTest::qWait(chunk.mid(6).toInt());
            } else if (chunk == "@close") {
                m_server.closeAttached();
            } else {
                m_server.send(chunk);
                // The pause makes each chunk arrive as its own read, so the split cases really
                // split.
                QTest::qWait(30); // one read per chunk
            }
        }
        // connect() reports connecting before any management line, so rows list only the later
        // stages.
        const QStringList expected = QStringList{VpnStage::connecting} + stages;
        QTRY_COMPARE_WITH_TIMEOUT(m_seen.stages, expected, 5000);
        QStringList seen;
        for (const VpnStatusData& status : std::as_const(m_seen.statuses))
            seen << status.duration + QLatin1Char(' ') + status.byteIn + QLatin1Char(' ') + status.byteOut;
        QCOMPARE(seen, statuses);

        // Once the stop is done the fake server no longer listens, so the stop reached the
        // management side.
        backend->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
        QVERIFY(!m_server.listening());
    }

    // Each value goes in double quotes, and a quote or backslash gets a backslash in front: a"b\c
    // becomes a\"b\\c. CR and LF are removed, so the text after a line break joins the value and
    // each answer stays one command line. Empty values give empty quotes.
    void answersCredentialsQuoted_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("usernameLine");
        QTest::addColumn<QString>("passwordLine");

        QTest::newRow("plain") << "alice"
                               << "secret"
                               << "username \"Auth\" \"alice\""
                               << "password \"Auth\" \"secret\"";
        QTest::newRow("quote and backslash") << "a\"b\\c"
                                             << "p\\\"w"
                                             << "username \"Auth\" \"a\\\"b\\\\c\""
                                             << "password \"Auth\" \"p\\\\\\\"w\"";
        QTest::newRow("empty") << ""
                               << ""
                               << "username \"Auth\" \"\""
                               << "password \"Auth\" \"\"";
        QTest::newRow("a line break cannot start another command")
            << "bob\nsignal SIGTERM"
            << "x\r\nhold release"
            << "username \"Auth\" \"bobsignal SIGTERM\""
            << "password \"Auth\" \"xhold release\"";
    }
    void answersCredentialsQuoted() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, usernameLine);
        QFETCH(QString, passwordLine);

        QVERIFY(m_server.start());
        auto backend = m_seen.newBackend();
        backend->connect(QStringLiteral("client\n"), login(username, password));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.released, 10000);
        // The credentials answer this request: username first, password on the next line, and
        // nothing after them.
        m_server.send(">PASSWORD:Need 'Auth' username/password\n");
        QTRY_VERIFY_WITH_TIMEOUT(m_server.received.contains(passwordLine), 5000);
        const qsizetype at = m_server.received.indexOf(usernameLine);
        QVERIFY2(at >= 0, qPrintable(m_server.received.join(QLatin1Char('|'))));
        QCOMPARE(m_server.received.value(at + 1), passwordLine);
        QCOMPARE(m_server.received.last(), passwordLine);

        backend->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
    }

    // Each hold after the first is released again exactly once. The waits after each count check
    // that no second release follows.
    void everyLaterHoldIsReleasedOnce() {
        QVERIFY(m_server.start());
        auto backend = m_seen.newBackend();
        backend->connect(QStringLiteral("client\n"), login(QStringLiteral("alice"), QStringLiteral("pw")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.released, 10000);
        const auto releases = [this] { return m_server.received.count(QStringLiteral("hold release")); };
        // The hold announced on attaching was released with the first commands.
        QTest::qWait(200);
        QCOMPARE(releases(), 1);
        m_server.send(">STATE:1,CONNECTED,SUCCESS,,,,,\n");
        for (int restart = 2; restart <= 3; ++restart) {
            m_server.send(">STATE:1,RECONNECTING,server-pushed-connection-reset,,,,,\n"
                          ">HOLD:Waiting for hold release:0\n");
            QTRY_COMPARE_WITH_TIMEOUT(releases(), restart, 5000);
            QTest::qWait(200);
            QCOMPARE(releases(), restart);
        }
        // A pause named by OpenVPN is kept before the release.
        m_server.send(">HOLD:Waiting for hold release:1\n");
        // With a pause of 1 s the release is still missing after 500 ms and arrives within the
        // next 3 s.
        QTest::qWait(500);
        QCOMPARE(releases(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(releases(), 4, 3000);
        // Two RECONNECTING lines give two reconnect stages, and the holds raise no notice.
        QCOMPARE(m_seen.stages.count(VpnStage::reconnect), 2);
        QVERIFY(m_seen.notices.isEmpty());

        backend->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
    }

    // A failure ends the connect only after three attempts in a row with the same cause. Two
    // attempts, alternating causes or ping restarts let it go on. When a log line and a
    // RECONNECTING reason both appear, the log line decides: certificate rather than tls.
    void failingAttemptsEndTheConnect_data() {
        QTest::addColumn<QByteArray>("attempt"); // the lines of one failed attempt
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("noticeKey"); // empty: the connect goes on
        QTest::addColumn<QString>("failure");

        const QByteArray certificate =
            ">LOG:1,N,VERIFY ERROR: depth=1, error=self-signed certificate in "
            "certificate chain: CN=ca\n>LOG:1,N,TLS Error: TLS handshake failed\n"
            ">STATE:1,RECONNECTING,tls-error,,,,,\n>HOLD:Waiting for hold release:0\n";
        const QByteArray refused =
            ">LOG:1,N,TCP: connect to [AF_INET]198.18.0.1:1196 failed: Connection refused\n"
            ">STATE:1,RECONNECTING,connection-failed,,,,,\n>HOLD:Waiting for hold release:0\n";
        QTest::newRow("certificate, three times") << certificate << 3 << "vpn_failure_certificate"
                                                  << "certificate";
        QTest::newRow("certificate, twice") << certificate << 2 << ""
                                            << "";
        QTest::newRow("connection refused, three times") << refused << 3 << "vpn_failure_refused"
                                                         << "refused";
        QTest::newRow("TLS error without a log line")
            << QByteArray(">STATE:1,RECONNECTING,tls-error,,,,,\n") << 3 << "vpn_failure_tls"
            << "tls";
        QTest::newRow("name that does not resolve")
            << QByteArray(
                   ">LOG:1,N,RESOLVE: Cannot resolve host address: x.invalid:1194 (Name or service not "
                   "known)\n")
            << 3 << "vpn_failure_name"
            << "name_not_resolved";
        QTest::newRow("ping restarts are no failure")
            << QByteArray(">STATE:1,RECONNECTING,ping-restart,,,,,\n") << 4 << ""
            << "";
        // Sent twice, this gives four attempts alternating between two causes, so no cause repeats
        // three times in a row.
        QTest::newRow("different failures in turn") << (certificate + refused) << 2 << ""
                                                    << "";
    }
    void failingAttemptsEndTheConnect() {
        QFETCH(QByteArray, attempt);
        QFETCH(int, attempts);
        QFETCH(QString, noticeKey);
        QFETCH(QString, failure);

        QVERIFY(m_server.start());
        auto backend = m_seen.newBackend();
        backend->connect(QStringLiteral("client\n"), login(QStringLiteral("alice"), QStringLiteral("pw")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.released, 10000);
        // Each send is one whole attempt, so the count is the number of failed attempts.
        for (int i = 0; i < attempts; ++i)
            m_server.send(attempt);
        if (noticeKey.isEmpty()) {
            QTest::qWait(500);
            QVERIFY(m_seen.notices.isEmpty());
            QVERIFY(m_server.listening());
            QVERIFY(backend->failure().isEmpty());
            backend->disconnect();
            QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
            return;
        }
        // Three equal failures stop the backend by itself. The test then checks for one notice in
        // the current language, the failure key, no connected stage, and a diagnostic line naming
        // the cause and the count.
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
        QCOMPARE(m_seen.notices, QStringList{AppTranslations::text(noticeKey)});
        QCOMPARE(backend->failure(), failure);
        QVERIFY(!m_server.listening());
        QVERIFY(!m_seen.stages.contains(VpnStage::connected));
        QVERIFY(readDiag().contains(QStringLiteral(": %1, 3 attempts in a row").arg(failure)));
    }

    // The limit is set in seconds. A connect stuck in WAIT stops after 2 s with no_answer. The
    // value 30 is put back before the checks so a failing check cannot leave the short limit for
    // later tests.
    void connectTimeLimitEndsAConnectThatNeverArrives() {
        Config::set(Setting::ConnectTimeLimit, QStringLiteral("2"));
        QVERIFY(m_server.start());
        auto backend = m_seen.newBackend();
        QElapsedTimer clock;
        clock.start();
        backend->connect(QStringLiteral("client\n"), login(QStringLiteral("alice"), QStringLiteral("pw")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.released, 10000);
        m_server.send(">STATE:1,WAIT,,,,,,\n");
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 8000);
        Config::set(Setting::ConnectTimeLimit, QStringLiteral("30"));
        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(m_seen.notices, QStringList{AppTranslations::text(QStringLiteral("vpn_failure_no_answer"))});
        QCOMPARE(backend->failure(), QStringLiteral("no_answer"));
        QVERIFY(readDiag().contains(QLatin1String("no_answer, not connected after 2 s")));

        // Once connected, the limit is over.
        Config::set(Setting::ConnectTimeLimit, QStringLiteral("1"));
        // After CONNECTED the limit no longer applies: 1800 ms passes a 1 s limit and nothing
        // stops. By then the backend has also sent "log off".
        QVERIFY(m_server.start());
        backend = m_seen.newBackend();
        backend->connect(QStringLiteral("client\n"), login(QStringLiteral("alice"), QStringLiteral("pw")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.released, 10000);
        m_server.send(">STATE:1,CONNECTED,SUCCESS,,,,,\n");
        QTest::qWait(1800);
        Config::set(Setting::ConnectTimeLimit, QStringLiteral("30"));
        QVERIFY(m_seen.notices.isEmpty());
        QCOMPARE(m_seen.stages.last(), VpnStage::connected);
        QVERIFY(m_server.received.contains(QStringLiteral("log off")));
        backend->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
    }

    // A disconnect with nothing running still goes through the full stop. It takes at least 850
    // ms, reports only disconnected, and logs that the port is not still up.
    void disconnectWhileNothingRuns() {
        auto backend = m_seen.newBackend();
        QElapsedTimer clock;
        clock.start();
        backend->disconnect();
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), 5000);
        QVERIFY2(clock.elapsed() >= 850, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_seen.stages, QStringList{VpnStage::disconnected});
        QVERIFY(lastDiagLine().endsWith(
            QLatin1String("[disconnect] persistent=false; fresh-sent; after: port_stillUp=false")));
    }

    // With nothing listening, attaching gives up within 20 s. It leaves connecting then
    // disconnected, one notice and a failure line in the diagnostic log.
    void attachGivesUpWhenNothingListens() {
        auto backend = m_seen.newBackend();
        backend->connect(QStringLiteral("client\n"), {});
        QTRY_VERIFY_WITH_TIMEOUT(m_seen.stages.size() == 2, 20000);
        QCOMPARE(m_seen.stages, (QStringList{VpnStage::connecting, VpnStage::disconnected}));
        // The notice is compared as literal text, not through AppTranslations.
        QCOMPARE(m_seen.notices, QStringList{QStringLiteral("无法连接 VPN 管理接口，请重试")});
        QVERIFY2(lastDiagLine().endsWith(
                     QStringLiteral("[connect] management attach FAILED (openvpn 未在端口监听)")),
                 qPrintable(lastDiagLine()));
    }

    // The log sits under $XDG_STATE_HOME/corvavpn when that is set, else under
    // $HOME/.local/state/corvavpn. With HOME unset it lands under the temporary root, which is
    // also TMPDIR. Each entry reads "hh:mm:ss.zzz [tag] message".
    void diagnosticLogFollowsHome() {
        const QString home = m_root.filePath(QStringLiteral("home"));
        QCOMPARE(VpnDiagLog::path(), home + QStringLiteral("/.local/state/corvavpn/vpn.log"));
        qputenv("XDG_STATE_HOME", m_root.filePath(QStringLiteral("state")).toUtf8());
        QCOMPARE(VpnDiagLog::path(), m_root.filePath(QStringLiteral("state/corvavpn/vpn.log")));
        qunsetenv("XDG_STATE_HOME");
        VpnDiagLog::append(QStringLiteral("connect"), QStringLiteral("requested gen=7 (用户发起连接)"));
        static const QRegularExpression format(QStringLiteral(
            "^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\[connect\\] requested gen=7 \\(用户发起连接\\)$"));
        QVERIFY2(format.match(lastDiagLine()).hasMatch(), qPrintable(lastDiagLine()));

        qunsetenv("HOME");
        QCOMPARE(VpnDiagLog::path(), m_root.path() + QStringLiteral("/.local/state/corvavpn/vpn.log"));
        VpnDiagLog::append(QStringLiteral("t"), QStringLiteral("m"));
        // append() creates the file where none existed.
        QVERIFY(QFile::exists(VpnDiagLog::path()));
        // HOME is restored for the tests that follow.
        qputenv("HOME", home.toUtf8());
    }

    // Hours never wrap into days and may take more than two digits: 24·3600 reads 24:00:00.
    void durationText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "00:00:00";
        QTest::newRow("minute and second") << qint64(3661) << "01:01:01";
        QTest::newRow("a day") << qint64(24 * 3600) << "24:00:00";
        QTest::newRow("100 hours") << qint64(100 * 3600 + 59 * 60 + 59) << "100:59:59";
    }
    void durationText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(MacVpnBackend::durationText(seconds), text);
    }
};

// As root the test re-runs itself under unshare. execvp replaces the process on success, so the
// line after it runs only when unshare cannot be started. Removing the marker there makes each
// test skip.
int main(int argc, char* argv[]) {
    // As root, run again inside private network and PID namespaces; elsewhere every test skips.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet(kIsolatedVariable)) {
        qputenv(kIsolatedVariable, "1");
        // --fork is needed with --pid so the test becomes the first process of the new PID
        // namespace, and --mount-proc gives it a matching /proc, which the peer check reads.
        std::vector<char*> arguments = {const_cast<char*>("unshare"),      const_cast<char*>("--net"),
                                        const_cast<char*>("--pid"),        const_cast<char*>("--fork"),
                                        const_cast<char*>("--kill-child"), const_cast<char*>("--mount-proc")};
        // The original arguments, program name included, follow unshare's options, so the same
        // binary runs inside with the same test selection.
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        ::execvp("unshare", arguments.data());
        qunsetenv(kIsolatedVariable); // unshare missing: fall through and skip
    }
    // If loopback cannot be brought up, the marker is dropped so each test skips instead of
    // failing on an unusable network.
    if (qEnvironmentVariableIsSet(kIsolatedVariable) && !bringLoopbackUp())
        qunsetenv(kIsolatedVariable);
    QCoreApplication app(argc, argv);
    TestOpenvpnManagement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_openvpn_management.moc"
