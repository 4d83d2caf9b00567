// The desktop program on a private session bus (dbus-run-session) and display (xvfb-run): a small
// StatusNotifierWatcher and a small notification server of this test see its tray item register,
// read the item's look and menu, click its entries, and receive the notifications of a real tunnel
// of the test network (tests/e2e/testnet.sh) coming up and dropping.
#include "helpers/pref.h"
#include "tunnel_test_support.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The tray host's side of StatusNotifierItem: it accepts every item and remembers its service.
class TestWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    // Item services in the order they registered; itemService uses the first. quitProgram and
    // cleanup clear the list before the next start.
    QStringList registered;

    // Always claims that a host is registered, so an item that asks will see a tray host present.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

public slots:
    // Appends without any check, so a second registration would raise the count that the
    // second-start test expects to stay at 1.
    void RegisterStatusNotifierItem(const QString& service) { registered << service; }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
};

struct Notification {
    QString summary;
    QString body;
};

// Records the summary and body of every Notify call. The id it returns is the running count: 1 for
// the first, 2 for the second.
class TestNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Notification> received;

public slots:
    // The unnamed parameters follow the org.freedesktop.Notifications order: application name,
    // replaced id, icon, actions, hints and timeout. All of them are ignored.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        received << Notification{summary, body};
        return uint(received.size());
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    // QtDBus sends the non-const reference parameters as extra out arguments after the returned
    // name.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test");
    }
    void CloseNotification(uint) {}
};

// One clickable menu entry. enabled defaults to true, as a layout without the property means an
// enabled entry.
struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
};

namespace {

// Walks a dbusmenu layout of (id, properties, children) and appends each entry after its children.
// The root (id 0) and separators are skipped, so a flat menu comes out in menu order.
void readLayout(const QDBusArgument& argument, QList<MenuEntry>& entries) {
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child arrives wrapped in a variant that holds another layout structure.
        readLayout(child.variant().value<QDBusArgument>(), entries);
    }
    argument.endArray();
    argument.endStructure();
    if (id != 0 && properties.value(QStringLiteral("type")).toString() != QLatin1String("separator"))
        entries.append({id, properties.value(QStringLiteral("label")).toString(),
                        properties.value(QStringLiteral("enabled"), true).toBool()});
}

} // namespace

// Serves the watcher and the notification server on the session bus, starts the program as a child
// process, and drives it only through its tray item's D-Bus interfaces.
class TestDesktopSession : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    TestWatcher m_watcher;
    TestNotificationServer m_notifications;
    // The running program. cleanup kills it when a test ends without quitting it.
    std::unique_ptr<QProcess> m_program;

    QDBusConnection bus() const { return QDBusConnection::sessionBus(); }

    QString dataDir() const { return m_root.filePath("data"); }

    std::unique_ptr<QProcess> startProgram(const QStringList& extra = {}) {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child draws on the X display that xvfb-run provides.
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", m_root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", m_root.filePath("config"));
        program->setProcessEnvironment(env);
        // The child's standard error goes to the test's log. Standard output stays with the
        // QProcess.
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(qEnvironmentVariable("CORVA_BINARY_DIR") + "/src/app/corvavpn",
                       QStringList{"--data-dir", dataDir(), "--host-url", "http://127.0.0.1:9",
                                   "--openvpn-dir", m_root.filePath("root/usr/local/libexec/corvavpn"),
                                   "--sudoers-file", m_root.filePath("root/etc/sudoers.d/corvavpn"),
                                   "--openvpn", "/usr/sbin/openvpn"} +
                           extra);
        return program;
    }

    // Empty until an item has registered.
    QString itemService() const { return m_watcher.registered.value(0); }

    // Reads one property through org.freedesktop.DBus.Properties.Get with a 5 s timeout. An error
    // reply gives an invalid QVariant, which converts to empty values.
    QVariant itemProperty(const QString& name) const {
        QDBusMessage get = QDBusMessage::createMethodCall(itemService(), "/StatusNotifierItem",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QString("org.kde.StatusNotifierItem") << name;
        const QDBusMessage reply = bus().call(get, QDBus::Block, 5000);
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // The ToolTip property holds an icon name, an array of (width, height, bytes) pixmaps, a title
    // and a description. The pixmaps have to be read through to reach the title. Returns the title
    // alone when the description is empty.
    QString toolTip() const {
        const QDBusArgument argument = itemProperty("ToolTip").value<QDBusArgument>();
        QString icon, title, description;
        argument.beginStructure();
        argument >> icon;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> description;
        argument.endStructure();
        return description.isEmpty() ? title : title + "\n" + description;
    }

    // IconPixmap is an array of (width, height, bytes). The largest byte array is returned, so
    // that comparisons always look at the same size.
    QByteArray iconPixels() const {
        const QDBusArgument argument = itemProperty("IconPixmap").value<QDBusArgument>();
        QByteArray largest;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
            if (pixels.size() > largest.size())
                largest = pixels;
        }
        argument.endArray();
        return largest;
    }

    QList<MenuEntry> menu() const {
        // The Menu property is the object path where the item serves com.canonical.dbusmenu.
        const QString path = itemProperty("Menu").value<QDBusObjectPath>().path();
        QDBusMessage call =
            QDBusMessage::createMethodCall(itemService(), path, "com.canonical.dbusmenu", "GetLayout");
        // Parent 0 is the root, recursion depth -1 asks for all levels, and an empty property list
        // asks for every property.
        call << 0 << -1 << QStringList();
        const QDBusMessage reply = bus().call(call, QDBus::Block, 5000);
        QList<MenuEntry> entries;
        // A proper reply holds the revision and the layout. Anything else, such as an error,
        // leaves the list empty, so QTRY comparisons keep polling.
        if (reply.arguments().size() == 2)
            readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries);
        return entries;
    }

    QStringList menuLabels() const {
        QStringList labels;
        for (const MenuEntry& entry : menu())
            labels << entry.label;
        return labels;
    }

    // Sends a dbusmenu "clicked" Event to the first entry with this label. If no entry matches,
    // the test fails with the labels that do exist.
    void click(const QString& label) {
        for (const MenuEntry& entry : menu()) {
            if (entry.label != label)
                continue;
            QDBusMessage event = QDBusMessage::createMethodCall(
                itemService(), itemProperty("Menu").value<QDBusObjectPath>().path(), "com.canonical.dbusmenu",
                "Event");
            // The event data is a variant holding 0, and the timestamp is 0.
            event << entry.id << QString("clicked") << QVariant::fromValue(QDBusVariant(0)) << uint(0);
            QVERIFY(bus().call(event, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage);
            return;
        }
        QFAIL(qPrintable("no menu entry " + label + " in " + menuLabels().join(", ")));
    }

    // Quits through the tray menu so the program's own exit path runs. It must end normally with
    // exit code 0 within 10 s, and the watcher forgets the item so that the next start registers
    // anew.
    void quitProgram() {
        if (!m_program)
            return;
        click("Quit");
        QVERIFY(m_program->waitForFinished(10000));
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);
        m_program.reset();
        m_watcher.registered.clear();
    }

private slots:
    void initTestCase() {
        // Without a private bus and display, the tray and notification names would be claimed on
        // the real desktop session, so the test is skipped.
        if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || !qEnvironmentVariableIsSet("DISPLAY"))
            QSKIP("needs a private session bus and display: run through dbus-run-session and xvfb-run");
        // Exports the watcher's slots, properties and signals, then claims the well-known name
        // under which a tray item looks for the watcher.
        QVERIFY(bus().registerObject("/StatusNotifierWatcher", &m_watcher,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                         QDBusConnection::ExportAllSignals));
        QVERIFY(bus().registerService("org.kde.StatusNotifierWatcher"));
        QVERIFY(bus().registerObject("/org/freedesktop/Notifications", &m_notifications,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(bus().registerService("org.freedesktop.Notifications"));
        QVERIFY(QDir().mkpath(m_root.filePath("root/etc/sudoers.d")));
        QVERIFY(QDir().mkpath(m_root.filePath("home")));
    }

    // Kills the program rather than clicking Quit, so cleanup also works when the menu does not
    // answer.
    void cleanup() {
        if (m_program) {
            m_program->kill();
            m_program->waitForFinished(5000);
            m_program.reset();
        }
        m_watcher.registered.clear();
        m_notifications.received.clear();
        killOpenvpnProcesses();
    }

    void trayItemShowsTheConnectionAndAnswersASecondStart() {
        // --hidden keeps the window closed, leaving only the tray item.
        m_program = startProgram({"--hidden"});
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.registered.isEmpty(), 20000);
        QCOMPARE(itemProperty("Status").toString(), QString("Active"));
        // At least 16 × 16 pixels at 4 bytes each, that is 1024 bytes.
        QVERIFY(iconPixels().size() >= 16 * 16 * 4);
        // Not connected: a title with no description, so no second line.
        QTRY_COMPARE_WITH_TIMEOUT(toolTip(), QString("CORVA VPN — Not Connected"), 5000);
        // Started hidden: the window waits in the tray.
        QTRY_COMPARE_WITH_TIMEOUT(
            menuLabels(), QStringList({"Connect", "No server selected", "Show window", "Quit"}), 5000);
        // With no server selected, both Connect and the server entry are disabled.
        const QList<MenuEntry> entries = menu();
        QVERIFY2(!entries.at(0).enabled, "nothing to connect to");
        QVERIFY(!entries.at(1).enabled);

        // A second start brings the first one's window forward and ends.
        std::unique_ptr<QProcess> second = startProgram();
        // The second start has to end on its own with exit code 0 within 15 s.
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        // The first program's window is now shown, so the third entry offers to hide it.
        QTRY_COMPARE_WITH_TIMEOUT(menuLabels().value(2), QString("Hide window"), 5000);
        // The second start registered no tray item of its own.
        QCOMPARE(m_watcher.registered.size(), 1);

        // The window goes back into the tray and comes out again; Quit ends the program.
        click("Hide window");
        QTRY_COMPARE_WITH_TIMEOUT(menuLabels().value(2), QString("Show window"), 5000);
        // Hiding the window keeps the program running in the tray.
        QCOMPARE(m_program->state(), QProcess::Running);
        quitProgram();
        // Without a tunnel, nothing gets announced.
        QVERIFY(m_notifications.received.isEmpty());
    }

    void tunnelUpAndDropAreAnnounced() {
        if (const QString missing = missingTestNetwork(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // The test server is the selected one.
        QVERIFY(Pref::initializeStore(dataDir()));
        const QStringList credentials =
            readText(qEnvironmentVariable("CORVA_TESTNET_CREDENTIALS")).split('\n');
        Vpn server;
        server.id = "1";
        server.serverIp = qEnvironmentVariable("CORVA_TESTNET_SERVER");
        server.serverType = "Open VPN (UDP)";
        server.countryNames = "Japan Test Lab";
        server.countryCode = "JP";
        server.status = true;
        server.serverAddress = readText(qEnvironmentVariable("CORVA_TESTNET_PROFILE_UDP"));
        server.username = credentials.value(0);
        server.password = credentials.value(1);
        QVERIFY(Pref::setVpn(server));
        Pref::closeStore();

        m_program = startProgram({"--hidden"});
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.registered.isEmpty(), 20000);
        // The second entry names the selected server once the tray menu has been built.
        QTRY_COMPARE_WITH_TIMEOUT(menuLabels().value(1), QString("Server: Japan Test Lab"), 5000);
        // The disconnected icon, kept for comparison after connecting and after the drop.
        const QByteArray downIcon = iconPixels();
        click("Connect");
        // Up to 30 s for the tunnel to come up and be announced.
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.received.size(), 1, 30000);
        QCOMPARE(m_notifications.received.at(0).summary, QString("VPN connected"));
        QCOMPARE(m_notifications.received.at(0).body, QString("Connected to Japan Test Lab."));
        // The connected tooltip has the state line, the server line and a connection time starting
        // with "0:0".
        QTRY_VERIFY_WITH_TIMEOUT(toolTip().startsWith("CORVA VPN — Connected\nServer: Japan Test Lab\n0:0"),
                                 5000);
        QCOMPARE(menuLabels().value(0), QString("Disconnect"));
        // The connected icon differs from the disconnected one.
        QVERIFY(iconPixels() != downIcon);

        // The tunnel ends without the user asking.
        killOpenvpnProcesses();
        // Killing OpenVPN from outside the program must produce a second, dropped notification.
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.received.size(), 2, 30000);
        QCOMPARE(m_notifications.received.at(1).summary, QString("VPN disconnected"));
        QCOMPARE(m_notifications.received.at(1).body, QString("The connection to Japan Test Lab dropped."));
        QTRY_COMPARE_WITH_TIMEOUT(menuLabels().value(0), QString("Connect"), 5000);
        // After the drop, the icon returns to exactly the disconnected one.
        QTRY_COMPARE_WITH_TIMEOUT(iconPixels(), downIcon, 5000);
        quitProgram();
    }
};

// The test itself needs no GUI: it works through D-Bus and processes, and the program under test
// runs its window in its own process.
QTEST_GUILESS_MAIN(TestDesktopSession)
#include "tst_desktop_session.moc"
