// The Psiphon backend against a scripted plug-in: commands are answered by the test, events are
// sent on the event channel directly.
#include "helpers/platform_channels.h"
#include "services/vpn/psiphon_channels.h"
#include "services/vpn/psiphon_vpn_backend.h"
#include "settle.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a state event in the map shape the backend reads from the event channel.
QVariantMap state(const QString& value) {
    return {{"event", "state"}, {"state", value}};
}

// An invalid QVariant leaves its key out, to test what a missing count does.
QVariantMap bytes(const QVariant& down, const QVariant& up) {
    QVariantMap event{{"event", "bytes"}};
    if (down.isValid())
        event.insert("down", down);
    if (up.isValid())
        event.insert("up", up);
    return event;
}

// A fresh handle with the same name reaches the backend's subscription, and the send delivers
// synchronously, so the effects can be checked straight afterwards.
void sendEvent(const QVariant& event) {
    EventChannel(PsiphonChannels::events).send(event);
}

// What both listener pairs of one backend saw.
struct Recorded {
    // The first stage list and the first status list come from the constructor's listeners; the
    // second ones come from the listeners given to initialize.
    QStringList stages;
    QStringList secondStages;
    QList<VpnStatusData> statuses;
    QList<VpnStatusData> secondStatuses;
};

} // namespace

// Tests PsiphonVpnBackend with the test acting as the plug-in. A method handler answers "prepare"
// and "start" as the members say, and events are sent on the event channel by hand. init registers
// the handler and then builds the backend, so each test starts with a fresh subscription.
class TestPsiphonVpnBackend : public QObject {
    Q_OBJECT

    Recorded m_seen;
    // Rebuilt in every init and dropped in cleanup.
    std::unique_ptr<PsiphonVpnBackend> m_backend;
    // The scripted plug-in: what "prepare" answers (or throws), whether "start" throws.
    QVariant m_prepareAnswer;
    // Each flag makes its method throw a PlatformError instead of answering.
    bool m_prepareThrows = false;
    bool m_startThrows = false;
    // Names of the methods invoked on the handler, in call order.
    QStringList m_calls;
    QVariant m_startArguments;

    // initialize is settled before returning, so the second listener pair is in place before the
    // test sends its first event.
    void makeBackend() {
        m_backend = std::make_unique<PsiphonVpnBackend>(
            [this](const QString& stage) { m_seen.stages << stage; },
            [this](const VpnStatusData& status) { m_seen.statuses << status; });
        settleWithin(
            m_backend->initialize([this](const QString& stage) { m_seen.secondStages << stage; },
                                  [this](const VpnStatusData& status) { m_seen.secondStatuses << status; }));
    }

private slots:
    void init() {
        m_seen = {};
        // By default "prepare" answers a boolean true and nothing throws, which lets connect go on
        // to "start".
        m_prepareAnswer = true;
        m_prepareThrows = m_startThrows = false;
        m_calls.clear();
        m_startArguments = {};
        // The handler is registered anew in each init, because
        // withoutPlugInConnectEndsDisconnected removes it.
        MethodChannel(PsiphonChannels::methods)
            .setMethodCallHandler(
                [this](const QString& method, const QVariant& arguments) -> QCoro::Task<QVariant> {
                    m_calls << method;
                    if (method == QLatin1String("prepare")) {
                        if (m_prepareThrows)
                            throw PlatformError("denied", "the user said no");
                        // The connect rows show that only a boolean true counts as prepared; any
                        // other answer stops connect here.
                        co_return m_prepareAnswer;
                    }
                    if (method == QLatin1String("start")) {
                        m_startArguments = arguments;
                        if (m_startThrows)
                            throw PlatformError("start_failed", "no tunnel");
                    }
                    // Every other method, "stop" included, answers with an empty QVariant.
                    co_return QVariant();
                });
        makeBackend();
    }

    void cleanup() { m_backend.reset(); }

    void events_data() {
        QTest::addColumn<QVariantList>("events");
        QTest::addColumn<QStringList>("stages");
        QTest::addColumn<int>("snapshots");
        QTest::addColumn<VpnStatusData>("lastStatus");

        // A default-constructed status, used only in rows with no snapshots, where it is never
        // compared.
        const VpnStatusData none;
        // Down is 1500 + 500 = 2000 and up is 300 + 0 = 300; each bytes event gives one snapshot,
        // so there are two.
        QTest::newRow("bytes are summed, a missing count is 0")
            << QVariantList{state("connecting"), bytes(1500, 300), bytes(500, {})}
            << QStringList{"connecting"} << 2 << VpnStatusData{"00:00:00", "2000", "300"};
        // Floating-point counts are reported as whole numbers, "1500" rather than "1500.0".
        QTest::newRow("counts given as floating-point numbers")
            << QVariantList{state("connecting"), bytes(1500.0, 300.0)} << QStringList{"connecting"} << 1
            << VpnStatusData{"00:00:00", "1500", "300"};
        // The second "connecting" resets the totals, so the last snapshot reads 10/1 rather than
        // 1010/101.
        QTest::newRow("connecting starts the totals from 0")
            << QVariantList{state("connecting"), bytes(1000, 100), state("stopped"), state("connecting"),
                            bytes(10, 1)}
            << QStringList{"connecting", "disconnected", "connecting"} << 2
            << VpnStatusData{"00:00:00", "10", "1"};
        // State events alone give stages but no snapshots.
        QTest::newRow("the states a tunnel goes through")
            << QVariantList{state("connecting"), state("connected"), state("disconnecting"),
                            state("disconnected")}
            << QStringList{"connecting", "connected", "disconnecting", "disconnected"} << 0 << none;
        // A state event without a "state" key is reported as "disconnected".
        QTest::newRow("a state event without a state means stopped")
            << QVariantList{state("connecting"), QVariantMap{{"event", "state"}}}
            << QStringList{"connecting", "disconnected"} << 0 << none;
        QTest::newRow("an unknown state means stopped")
            << QVariantList{state("paused")} << QStringList{"disconnected"} << 0 << none;
        // Non-map events are dropped, including a list that wraps a valid state map.
        QTest::newRow("events that are not maps are ignored")
            << QVariantList{QString("connected"), 42, QVariantList{state("connected")}, QVariant()}
            << QStringList{} << 0 << none;
        // The "event" key alone decides: a "log" event carrying a state is ignored, and so is a
        // map with no "event" key.
        QTest::newRow("events of another kind are ignored")
            << QVariantList{QVariantMap{{"event", "log"}, {"state", "connected"}},
                            QVariantMap{{"state", "connected"}, {"down", 5}}}
            << QStringList{} << 0 << none;
        // A QVariantHash is read like a map, and bytes with no prior "connecting" are summed from
        // 0.
        QTest::newRow("a hash counts as a map")
            << QVariantList{QVariantHash{{"event", "bytes"}, {"down", 7}, {"up", 3}}} << QStringList{} << 1
            << VpnStatusData{"00:00:00", "7", "3"};
    }

    // Both listener pairs see every stage and snapshot that comes from an event.
    void events() {
        QFETCH(QVariantList, events);
        QFETCH(QStringList, stages);
        QFETCH(int, snapshots);
        QFETCH(VpnStatusData, lastStatus);

        // Delivery is synchronous, so the results are checked straight after sending, without
        // waiting.
        for (const QVariant& event : events)
            sendEvent(event);

        QCOMPARE(m_seen.stages, stages);
        QCOMPARE(m_seen.secondStages, stages);
        QCOMPARE(m_seen.statuses.size(), snapshots);
        QCOMPARE(m_seen.secondStatuses.size(), snapshots);
        if (snapshots > 0) {
            QCOMPARE(m_seen.statuses.last(), lastStatus);
            QCOMPARE(m_seen.secondStatuses.last(), lastStatus);
        }
    }

    // A snapshot every second while the tunnel runs, each one second longer; none once it stopped.
    void tickerReportsOnceASecond() {
        // The bytes event gives the first snapshot at "00:00:00", and each second after
        // "connected" adds one with the same totals; 2600 ms leaves room for two ticks.
        sendEvent(state("connecting"));
        sendEvent(bytes(1500, 300));
        sendEvent(state("connected"));
        QTRY_COMPARE_WITH_TIMEOUT(m_seen.statuses.size(), 3, 2600);
        QCOMPARE(m_seen.statuses[1], (VpnStatusData{"00:00:01", "1500", "300"}));
        QCOMPARE(m_seen.statuses[2], (VpnStatusData{"00:00:02", "1500", "300"}));
        QCOMPARE(m_seen.secondStatuses, m_seen.statuses);

        // A state event with no state stops the tunnel, and the wait longer than one tick confirms
        // the ticker stopped with it.
        sendEvent(QVariantMap{{"event", "state"}});
        QCOMPARE(m_seen.stages.last(), QStringLiteral("disconnected"));
        QTest::qWait(1300);
        QCOMPARE(m_seen.statuses.size(), 3);
    }

    void shutdownStopsTickerAndSubscription() {
        sendEvent(state("connecting"));
        // After shutdown no event reaches a listener and no ticker starts, so only the first
        // "connecting" is recorded.
        m_backend->shutdown();
        sendEvent(bytes(10, 10));
        sendEvent(state("connected"));
        QTest::qWait(1300);
        QVERIFY(m_seen.statuses.isEmpty());
        QCOMPARE(m_seen.stages, QStringList{"connecting"});
    }

    void oneSubscriptionHowEverOftenListened() {
        // A second initialize and two connects follow, yet one bytes event yields exactly one
        // snapshot per list, so none of these adds a subscription or a duplicate listener.
        settleWithin(m_backend->initialize(
            {}, [this](const VpnStatusData& status) { m_seen.secondStatuses << status; }));
        settleWithin(m_backend->connect(QString(), {}));
        settleWithin(m_backend->connect(QString(), {}));
        sendEvent(bytes(1, 1));
        QCOMPARE(m_seen.statuses.size(), 1);
        QCOMPARE(m_seen.secondStatuses.size(), 1);
    }

    void connect_data() {
        QTest::addColumn<QVariant>("prepareAnswer");
        QTest::addColumn<bool>("prepareThrows");
        QTest::addColumn<bool>("startThrows");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("stages");

        const QStringList both{"prepare", "start"};
        QTest::newRow("prepared and started")
            << QVariant(true) << false << false << both << QStringList{"connecting"};
        // A false, an empty and a text "true" answer are all refusals: connect ends disconnected
        // and "start" is never called.
        QTest::newRow("prepare refused") << QVariant(false) << false << false << QStringList{"prepare"}
                                         << QStringList{"connecting", "disconnected"};
        QTest::newRow("prepare answers nothing") << QVariant() << false << false << QStringList{"prepare"}
                                                 << QStringList{"connecting", "disconnected"};
        QTest::newRow("prepare answers a text")
            << QVariant("true") << false << false << QStringList{"prepare"}
            << QStringList{"connecting", "disconnected"};
        // A throwing "prepare" stops connect before "start"; a throwing "start" comes after both
        // calls. Either way connect ends disconnected.
        QTest::newRow("prepare fails") << QVariant(true) << true << false << QStringList{"prepare"}
                                       << QStringList{"connecting", "disconnected"};
        QTest::newRow("start fails") << QVariant(true) << false << true << both
                                     << QStringList{"connecting", "disconnected"};
    }

    // Only the first stage listener hears connect's own stages; no snapshot comes from a start.
    void connect() {
        QFETCH(QVariant, prepareAnswer);
        QFETCH(bool, prepareThrows);
        QFETCH(bool, startThrows);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, stages);
        m_prepareAnswer = prepareAnswer;
        m_prepareThrows = prepareThrows;
        m_startThrows = startThrows;

        VpnConnectOptions options;
        // The username and connect's first argument never reach "start"; the row's start arguments
        // carry only the configuration and the entries.
        options.username = "ignored";
        options.psiphonClientConfig = R"({"SponsorId":"s"})";
        options.psiphonServerEntries = "entries";
        const auto outcome = settleWithin(m_backend->connect("ignored too", options));
        // Connect never fails as a task; a failure shows only as the "disconnected" stage.
        QVERIFY(outcome->done && !outcome->error);

        QCOMPARE(m_calls, calls);
        QCOMPARE(m_seen.stages, stages);
        // Connect's own stages go only to the constructor's listener; the second pair hears only
        // stages that come from events.
        QVERIFY(m_seen.secondStages.isEmpty());
        QVERIFY(m_seen.statuses.isEmpty());
        if (calls.contains("start"))
            QCOMPARE(m_startArguments,
                     QVariant(QVariantMap{{"config", R"({"SponsorId":"s"})"}, {"entries", "entries"}}));
    }

    void connectWithoutConfigurationSendsAnEmptyObject() {
        // With default options, "start" gets "{}" as the configuration and an empty entries text.
        settleWithin(m_backend->connect(QString(), {}));
        QCOMPARE(m_startArguments, QVariant(QVariantMap{{"config", "{}"}, {"entries", ""}}));
    }

    void withoutPlugInConnectEndsDisconnected() {
        // With no handler the calls fail as "missing_plugin", and connect reports "disconnected".
        MethodChannel(PsiphonChannels::methods).setMethodCallHandler({});
        settleWithin(m_backend->connect(QString(), {}));
        QCOMPARE(m_seen.stages, QStringList({"connecting", "disconnected"}));
        // The failed "stop" must not escape from disconnect.
        m_backend->disconnect(); // an error reaches nobody
    }

    // "stop" is sent at once; the stages come from the plug-in's events.
    void disconnectSendsStop() {
        // Disconnect reports no stage of its own; "disconnecting" and "disconnected" would come
        // only from events.
        m_backend->disconnect();
        QCOMPARE(m_calls, QStringList{"stop"});
        QVERIFY(m_seen.stages.isEmpty());
    }

    void formatDuration_data() {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        // Milliseconds are truncated to whole seconds (59999 gives "00:00:59"), and the hours are
        // not capped at two digits: 361261000 ms is 100 h, 1 min and 1 s, which gives "100:01:01".
        QTest::newRow("start") << qint64(0) << "00:00:00";
        QTest::newRow("whole seconds only") << qint64(59'999) << "00:00:59";
        QTest::newRow("minutes and seconds") << qint64(61'000) << "00:01:01";
        QTest::newRow("an hour") << qint64(3'600'000) << "01:00:00";
        QTest::newRow("hours beyond two digits") << qint64((100 * 3600 + 61) * 1000) << "100:01:01";
    }

    void formatDuration() {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(PsiphonVpnBackend::_formatDuration(std::chrono::milliseconds(milliseconds)), text);
    }
};

QTEST_GUILESS_MAIN(TestPsiphonVpnBackend)
#include "tst_psiphon_vpn_backend.moc"
