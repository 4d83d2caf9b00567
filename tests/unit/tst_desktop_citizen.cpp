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
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TrayLook::Icon)

class TestDesktopCitizen : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_dir.filePath("store")));
        AppTranslations::setLocale(QStringLiteral("en"));
    }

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
        QTest::newRow("connected with time")
            << "en"
            << "connected"
            << "Japan" << true << I::Connected << "CORVA VPN — Connected\nServer: Japan\n1:01:05"
            << "Disconnect" << true << "Server: Japan"
            << "Hide window";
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
        const TrayLook look = TrayLook::of({stage, server, 3665, windowVisible});
        AppTranslations::setLocale(QStringLiteral("en"));
        QTEST(look.icon, "icon");
        QTEST(look.tooltip, "tooltip");
        QTEST(look.toggleText, "toggle");
        QTEST(look.toggleEnabled, "toggleEnabled");
        QTEST(look.serverText, "serverText");
        QTEST(look.windowText, "windowText");
        QCOMPARE(look.quitText, language == "zh" ? QString("退出") : QString("Quit"));
    }

    // Events: "+" connect requested, "-" disconnect requested, "F" window in front, "B" in the
    // background; anything else is a stage. Expected: the notifications' bodies in order.
    void notices_data() {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("expected");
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
        for (const QList<QVariant>& call : spy)
            bodies << call.at(1).toString();
        QTEST(bodies, "expected");
    }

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
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QCOMPARE(Autostart::entryPath(), config.filePath("autostart/corvavpn.desktop"));
        QVERIFY(!Autostart::isEnabled());
        QVERIFY(Autostart::setEnabled(true, "/opt/CORVA VPN/bin/corvavpn"));
        QVERIFY(Autostart::isEnabled());
        QFile entry(Autostart::entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.startsWith("[Desktop Entry]\n"), qPrintable(text));
        QVERIFY2(text.contains("\nExec=\"/opt/CORVA VPN/bin/corvavpn\" --hidden\n"), qPrintable(text));
        QVERIFY(text.contains("\nType=Application\n"));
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
        qunsetenv("XDG_CONFIG_HOME");
    }

    void secondInstanceHandsOver() {
        const QString path = SingleInstance::socketPath(m_dir.filePath("store"));
        QCOMPARE(path, SingleInstance::socketPath(m_dir.filePath("store/../store")));
        QVERIFY(path != SingleInstance::socketPath(m_dir.filePath("other")));

        SingleInstance first;
        QVERIFY(first.claim(path));
        QSignalSpy activated(&first, &SingleInstance::activationRequested);
        SingleInstance second;
        QSignalSpy handedOver(&second, &SingleInstance::handedOver);
        QVERIFY(!second.claim(path));
        QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    }

    void staleSocketIsTakenOver() {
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
