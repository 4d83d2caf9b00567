// The tray's look per connection stage, the choice of desktop notifications, the autostart entry
// and the one-instance hand-over.
#include "autostart.h"
#include "controllers/connection_notices.h"
#include "helpers/pref.h"
#include "helpers/single_instance.h"
#include "helpers/translations.h"
#include "helpers/tray_look.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets TrayLook::Icon serve as a table column and as a value compared by QTEST.
Q_DECLARE_METATYPE(TrayLook::Icon)

class TestDesktopCitizen : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Opens the preference store once, in the temporary directory that lives as long as the test
    // object. diagnosticsMaskEverySecret closes it and reopens this same path, so the tests after
    // it still find it. English is the default language, and trayLook switches back to it after
    // each row.
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_dir.filePath("store")));
        AppTranslations::setLocale(QStringLiteral("en"));
    }

    // Disconnected and idle show the Disconnected icon and offer Connect. Connecting,
    // authenticating and reconnect share the Connecting icon and tooltip. Disconnecting keeps that
    // icon but has its own tooltip. Denied looks down yet still offers Disconnect. With no server
    // selected, the toggle is disabled and the tooltip drops its server line. The window item
    // reads Hide window while the window is visible and Show window otherwise.
    void trayLook_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("windowVisible");
        QTest::addColumn<TrayLook::Icon>("icon");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("toggleEnabled");
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("windowText");
        using I = TrayLook::Icon;
        QTest::newRow("disconnected")
            << "en"
            << "disconnected"
            << "Japan, Tokyo" << true << I::Disconnected << "CORVA VPN — Not Connected\nServer: Japan, Tokyo"
            << "Connect" << true << "Server: Japan, Tokyo"
            << "Hide window";
        QTest::newRow("idle counts as disconnected")
            << "en"
            << "idle"
            << "Japan" << false << I::Disconnected << "CORVA VPN — Not Connected\nServer: Japan"
            << "Connect" << true << "Server: Japan"
            << "Show window";
        QTest::newRow("nothing selected") << "en"
                                          << "disconnected"
                                          << "" << false << I::Disconnected << "CORVA VPN — Not Connected"
                                          << "Connect" << false << "No server selected"
                                          << "Show window";
        QTest::newRow("connecting") << "en"
                                    << "connecting"
                                    << "Japan" << true << I::Connecting
                                    << "CORVA VPN — Connecting…\nServer: Japan"
                                    << "Disconnect" << true << "Server: Japan"
                                    << "Hide window";
        QTest::newRow("authenticating")
            << "en"
            << "authenticating"
            << "Japan" << true << I::Connecting << "CORVA VPN — Connecting…\nServer: Japan"
            << "Disconnect" << true << "Server: Japan"
            << "Hide window";
        QTest::newRow("reconnect") << "en"
                                   << "reconnect"
                                   << "Japan" << true << I::Connecting
                                   << "CORVA VPN — Connecting…\nServer: Japan"
                                   << "Disconnect" << true << "Server: Japan"
                                   << "Hide window";
        QTest::newRow("denied is down, but the stop is offered")
            << "en"
            << "denied"
            << "Japan" << true << I::Disconnected << "CORVA VPN — Not Connected\nServer: Japan"
            << "Disconnect" << true << "Server: Japan"
            << "Hide window";
        QTest::newRow("disconnecting")
            << "en"
            << "disconnecting"
            << "Japan" << true << I::Connecting << "CORVA VPN — Disconnecting…\nServer: Japan"
            << "Disconnect" << true << "Server: Japan"
            << "Hide window";
        // Only connected rows show the elapsed time: the 3665 seconds passed in trayLook print as
        // 1:01:05, that is 1 h, 1 min and 5 s.
        QTest::newRow("connected with time")
            << "en"
            << "connected"
            << "Japan" << true << I::Connected << "CORVA VPN — Connected\nServer: Japan\n1:01:05"
            << "Disconnect" << true << "Server: Japan"
            << "Hide window";
        // In Chinese every text is translated, including the product name, and the server label
        // uses a full-width colon.
        QTest::newRow("Chinese") << "zh"
                                 << "connected"
                                 << "日本" << false << I::Connected << "科瓦VPN — 已连接\n节点：日本\n1:01:05"
                                 << "断开" << true << "节点：日本"
                                 << "显示窗口";
    }

    void trayLook() {
        QFETCH(QString, language);
        QFETCH(QString, stage);
        QFETCH(QString, server);
        QFETCH(bool, windowVisible);
        AppTranslations::setLocale(language);
        // Every text is fixed when of() builds the look, so switching back to English on the next
        // line does not change what the QTEST lines compare.
        const TrayLook look = TrayLook::of({stage, server, 3665, windowVisible});
        AppTranslations::setLocale(QStringLiteral("en"));
        QTEST(look.icon, "icon");
        QTEST(look.tooltip, "tooltip");
        QTEST(look.toggleText, "toggle");
        QTEST(look.toggleEnabled, "toggleEnabled");
        QTEST(look.serverText, "serverText");
        QTEST(look.windowText, "windowText");
        // quitText has no column because it changes only with the language.
        QCOMPARE(look.quitText, language == "zh" ? QString("退出") : QString("Quit"));
    }

    // Events: "+" connect requested, "-" disconnect requested, "F" window in front, "B" in the
    // background; anything else is a stage. Expected: the notifications' bodies in order.
    void notices_data() {
        // A finished connect is announced only while the window is in the background. A drop the
        // user did not ask for is announced even in front. A reconnect between two connected
        // stages is not announced again. A refused login is announced only in the background, and
        // wait_connection followed by disconnected gives the unreachable text. The user's own
        // disconnect or stop gives no drop notice. A connection begun without + is announced at
        // both ends.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("expected");
        // These bodies assume the server name Japan, which notices() supplies through
        // setServerName.
        const QString up = "Connected to Japan.";
        const QString dropped = "The connection to Japan dropped.";
        const QString denied = "The server did not accept the login.";
        const QString unreachable = "Japan could not be reached.";
        QTest::newRow("connects in the background")
            << QStringList{"B", "+", "connecting", "authenticating", "connected"} << QStringList{up};
        QTest::newRow("connects with the window in front")
            << QStringList{"F", "+", "connecting", "connected"} << QStringList{};
        QTest::newRow("user disconnects")
            << QStringList{"B", "+", "connecting", "connected", "-", "disconnected"} << QStringList{up};
        QTest::newRow("drops on its own, even in front")
            << QStringList{"F", "+", "connecting", "connected", "disconnected"} << QStringList{dropped};
        QTest::newRow("reconnects after a hiccup without a second announcement")
            << QStringList{"B", "+", "connected", "reconnect", "connected"} << QStringList{up};
        QTest::newRow("login denied")
            << QStringList{"B", "+", "connecting", "authenticating", "denied", "disconnected"}
            << QStringList{denied};
        QTest::newRow("login denied in front")
            << QStringList{"F", "+", "authenticating", "denied", "disconnected"} << QStringList{};
        QTest::newRow("server unreachable")
            << QStringList{"B", "+", "connecting", "wait_connection", "disconnected"}
            << QStringList{unreachable};
        QTest::newRow("user stops a start")
            << QStringList{"B", "+", "connecting", "-", "disconnected"} << QStringList{};
        QTest::newRow("started elsewhere")
            << QStringList{"B", "connecting", "connected", "disconnected"} << QStringList{up, dropped};
    }

    void notices() {
        QFETCH(QStringList, events);
        ConnectionNotices notices;
        bool inFront = false;
        // The callback reads inFront by reference, so F and B events change its answer between
        // stages, just as moving a real window would.
        notices.setWindowInFront([&inFront] { return inFront; });
        notices.setServerName([] { return QStringLiteral("Japan"); });
        QSignalSpy spy(&notices, &ConnectionNotices::notice);
        for (const QString& event : events) {
            if (event == "+")
                notices.onConnectRequested();
            else if (event == "-")
                notices.onDisconnectRequested();
            else if (event == "F" || event == "B")
                inFront = event == "F";
            else
                notices.onStage(event);
        }
        QStringList bodies;
        // Argument 1 of each notice emission is taken as the body; the other arguments are not
        // compared.
        for (const QList<QVariant>& call : spy)
            bodies << call.at(1).toString();
        QTEST(bodies, "expected");
    }

    // Notices start enabled, setEnabled(false) must silence a whole connect and drop, and the last
    // two lines turn them back on so the tests after this one start from the enabled state.
    void noticesCanBeTurnedOff() {
        QVERIFY(ConnectionNotices::enabled());
        QVERIFY(ConnectionNotices::setEnabled(false));
        ConnectionNotices notices;
        QSignalSpy spy(&notices, &ConnectionNotices::notice);
        notices.onConnectRequested();
        notices.onStage("connected");
        notices.onStage("disconnected");
        QCOMPARE(spy.size(), 0);
        QVERIFY(ConnectionNotices::setEnabled(true));
        QVERIFY(ConnectionNotices::enabled());
    }

    void autostartEntryWrittenAndRemoved() {
        QTemporaryDir config;
        // XDG_CONFIG_HOME points at a throwaway directory, so the entry lands there and not in the
        // user's own autostart folder; entryPath must follow the variable.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QCOMPARE(Autostart::entryPath(), config.filePath("autostart/corvavpn.desktop"));
        QVERIFY(!Autostart::isEnabled());
        // The executable path contains a space, so the Exec line must quote it, with --hidden
        // after the closing quote.
        QVERIFY(Autostart::setEnabled(true, "/opt/CORVA VPN/bin/corvavpn"));
        QVERIFY(Autostart::isEnabled());
        QFile entry(Autostart::entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.startsWith("[Desktop Entry]\n"), qPrintable(text));
        QVERIFY2(text.contains("\nExec=\"/opt/CORVA VPN/bin/corvavpn\" --hidden\n"), qPrintable(text));
        QVERIFY(text.contains("\nType=Application\n"));
        // desktop-file-validate runs only where it is installed and is skipped otherwise; its
        // output becomes the failure message, and it has 10 s to finish.
        if (const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
            !validator.isEmpty()) {
            QProcess check;
            check.start(validator, {Autostart::entryPath()});
            QVERIFY(check.waitForFinished(10000));
            QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        }
        QVERIFY(Autostart::setEnabled(false, QString()));
        QVERIFY(!Autostart::isEnabled());
        QVERIFY(!QFile::exists(Autostart::entryPath()));
        // Removing what is not there succeeds.
        QVERIFY(Autostart::setEnabled(false, QString()));
        // Unset so that later tests see the real configuration directory again.
        qunsetenv("XDG_CONFIG_HOME");
    }

    void secondInstanceHandsOver() {
        // socketPath normalises its argument: store/../store maps to the same socket as store, and
        // another directory maps to a different one.
        const QString path = SingleInstance::socketPath(m_dir.filePath("store"));
        QCOMPARE(path, SingleInstance::socketPath(m_dir.filePath("store/../store")));
        QVERIFY(path != SingleInstance::socketPath(m_dir.filePath("other")));

        // The first claim succeeds and keeps listening. A second claim on the same path fails and
        // hands over instead: second emits handedOver and first emits activationRequested. Both
        // arrive through the event loop, which the QTRY macros spin for up to 5 s.
        SingleInstance first;
        QVERIFY(first.claim(path));
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        SingleInstance second;
        QSignalSpy handedOver(&second, &SingleInstance::handedOver);
        QVERIFY(!second.claim(path));
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    }

    // The support report of the command-line client: versions present, every planted secret masked.
    void diagnosticsMaskEverySecret() {
        // Secrets are planted in a separate store under root/data, which the command-line client
        // reads through --data-dir.
        QTemporaryDir root;
        const QString data = root.filePath("data");
        const QString key = "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7planted";
        {
            // The shared store is closed first, and the m_dir store is reopened at the end of this
            // block, so only the client ever sees the planted data.
            Pref::closeStore();
            QVERIFY(Pref::initializeStore(data));
            QVERIFY(Pref::setToken("tok-5f1e2d3c4b5a6978"));
            UserModel user("7");
            user.email = "alice.secret@example.org";
            user.name = "Alice";
            QVERIFY(Pref::setUserModel(user));
            Vpn server;
            server.id = "3";
            server.countryNames = "Japan";
            server.countryCode = "JP";
            server.serverType = "Open VPN (UDP)";
            server.username = "vpnuser-planted";
            server.password = "pw-Very-Secret-42";
            // The key sits inside the stored profile text between key tags, so masking has to
            // reach into the profile as well as the separate credential fields.
            server.serverAddress = "client\nremote 198.18.0.1\n<key>\n" + key + "\n</key>\n";
            QVERIFY(Pref::setVpn(server));
            Pref::closeStore();
            QVERIFY(Pref::initializeStore(m_dir.filePath("store")));
        }
        const QString vpnLog = root.filePath("vpn.log");
        QFile log(vpnLog);
        QVERIFY(log.open(QIODevice::WriteOnly));
        for (int i = 0; i < 250; ++i)
            log.write(QByteArray("line ") + QByteArray::number(i) + "\n");
        // Each of the following writes plants a secret in a different shape: a pushed session
        // token, a key block, user and password words next to an e-mail address, and a JSON token
        // field.
        log.write("PUSH_REPLY,auth-token SESS_ID_planted_token,ping 10\n");
        log.write("<key>\n" + key.toUtf8() + "\n</key>\n");
        log.write("user vpnuser-planted password pw-Very-Secret-42 mail bob@example.com\n");
        log.write("{\"token\":\"json-token-planted\",\"status\":1}\n");
        log.close();
        QFile programLog(data + "/corvavpn.log");
        QVERIFY(programLog.open(QIODevice::WriteOnly));
        // The program's own log repeats the account token and e-mail; the report must include this
        // log with both masked.
        programLog.write("info Signed in with tok-5f1e2d3c4b5a6978 as alice.secret@example.org\n");
        programLog.close();

        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // CORVAVPN_VPN_LOG tells the client where the tunnel log is; the rest of the environment
        // is inherited unchanged.
        env.insert("CORVAVPN_VPN_LOG", vpnLog);
        cli.setProcessEnvironment(env);
        const QString report = root.filePath("report.txt");
        // The client binary is found under the directory named by CORVA_BINARY_DIR, and the
        // diagnostics command writes its report to the path given last.
        cli.start(qEnvironmentVariable("CORVA_BINARY_DIR") + "/src/cli/corvavpn-cli",
                  {"--data-dir", data, "--host-url", "http://127.0.0.1:9", "diagnostics", report});
        QVERIFY(cli.waitForFinished(20000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains("program: 1.0.0"), qPrintable(text));
        // The report must name an OpenVPN version that starts with 2.
        QVERIFY2(QRegularExpression("OpenVPN: OpenVPN 2\\.\\d").match(text).hasMatch(), qPrintable(text));
        QVERIFY(text.contains("Operating system"));
        QVERIFY(text.contains("service: http://127.0.0.1:9"));
        // The planted store never set a mode, and the report must show international for it.
        QVERIFY(text.contains("mode: international"));
        QVERIFY(text.contains("Japan (JP), Open VPN (UDP)"));
        // The last 200 lines of the tunnel's log, and the program's own log.
        QVERIFY(!text.contains("line 55\n"));
        QVERIFY(text.contains("line 56\n"));
        QVERIFY(text.contains("info Signed in with"));
        // Every planted secret, whether from the store or from either log, must be gone from the
        // report; a failure prints that secret followed by the whole report.
        for (const QString& secret :
             {QString("tok-5f1e2d3c4b5a6978"), QString("alice.secret@example.org"),
              QString("vpnuser-planted"), QString("pw-Very-Secret-42"), key, QString("SESS_ID_planted_token"),
              QString("bob@example.com"), QString("json-token-planted")})
            QVERIFY2(!text.contains(secret), qPrintable(secret + " in\n" + text));
    }

    void staleSocketIsTakenOver() {
        // A plain file left at the socket path, as a process that died could leave, must not stop
        // a new claim from succeeding.
        const QString path = SingleInstance::socketPath(m_dir.filePath("stale"));
        // A file left behind by a process that died.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance instance;
        QVERIFY(instance.claim(path));
    }
};

QTEST_GUILESS_MAIN(TestDesktopCitizen)
#include "tst_desktop_citizen.moc"
