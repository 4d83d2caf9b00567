/*
 * Tests the in-process method and event channels through their public handles alone. Method
 * channels are matched by name, so any handle with that name reaches the one handler set for it;
 * calls return coroutine tasks that settleWithin runs on the event loop, and failures arrive as
 * PlatformError. Event channels hand each sent event at once to the listeners active at that
 * moment. Their subscriptions can be cancelled, moved or destroyed, and each of these stops
 * delivery to that listener.
 */
#include "helpers/platform_channels.h"
#include "settle.h"

#include <QTest>

class TestPlatformChannels : public QObject {
    Q_OBJECT

private:
    // The platform error a call ended with; fails the test when it ended otherwise.
    static std::optional<PlatformError> platformErrorOf(const std::shared_ptr<Settled<QVariant>>& outcome) {
        // An unfinished task and a task without an error both give no value, and so does an error
        // of any type other than PlatformError, since the catch-all below swallows it.
        if (!outcome->done || !outcome->error)
            return std::nullopt;
        try {
            // An exception_ptr can only be inspected by rethrowing it and catching by type.
            std::rethrow_exception(outcome->error);
        } catch (const PlatformError& error) {
            return error;
        } catch (...) {
        }
        return std::nullopt;
    }

private slots:
    void methodCallsReachTheHandlerOfTheirName() {
        const MethodChannel channel(QStringLiteral("test/methods"));
        // Before any handler is registered under this name, the call fails with the code
        // "missing_plugin".
        const auto missing = platformErrorOf(settleWithin(channel.invokeMethod(QStringLiteral("ping"))));
        QVERIFY(missing);
        QCOMPARE(missing->code, QStringLiteral("missing_plugin"));

        QString seenMethod;
        QVariant seenArguments;
        // The handler captures these locals by reference; it is cleared again below, before they
        // go out of scope.
        channel.setMethodCallHandler(
            [&](const QString& method, const QVariant& arguments) -> QCoro::Task<QVariant> {
                seenMethod = method;
                seenArguments = arguments;
                // A throw inside the coroutine handler reaches the caller as the same
                // PlatformError, with its code and message intact.
                if (method == QLatin1String("fail"))
                    throw PlatformError(QStringLiteral("denied"), QStringLiteral("not allowed"));
                co_return QVariant(true);
            });

        // Another handle with the same name reaches the same handler.
        const auto answered = settleWithin(
            MethodChannel(QStringLiteral("test/methods")).invokeMethod(QStringLiteral("ping"), 7));
        QVERIFY(answered->done && !answered->error);
        QCOMPARE(*answered->value, QVariant(true));
        QCOMPARE(seenMethod, QStringLiteral("ping"));
        QCOMPARE(seenArguments, QVariant(7));

        const auto failed = platformErrorOf(settleWithin(channel.invokeMethod(QStringLiteral("fail"))));
        QVERIFY(failed);
        QCOMPARE(failed->code, QStringLiteral("denied"));
        QCOMPARE(failed->message, QStringLiteral("not allowed"));

        // A different name finds no handler, so the call fails rather than reaching the
        // "test/methods" handler.
        const auto otherName =
            platformErrorOf(settleWithin(MethodChannel(QStringLiteral("test/other")).invokeMethod("ping")));
        QVERIFY(otherName);

        // An empty handler unregisters the name, so calls fail again just as they did before
        // registration.
        channel.setMethodCallHandler({});
        QVERIFY(platformErrorOf(settleWithin(channel.invokeMethod(QStringLiteral("ping")))));
    }

    void eventsAreBroadcastToCurrentListeners() {
        const EventChannel channel(QStringLiteral("test/events"));
        // Nobody is listening yet and neither list below ever contains this text, so events sent
        // before a listen are not kept for later listeners.
        channel.send(QStringLiteral("before anyone listens"));

        QStringList first, second, errors;
        EventSubscription a = channel.listen([&](const QVariant& event) { first << event.toString(); },
                                             [&](const PlatformError& error) { errors << error.code; });
        EventSubscription b = channel.listen([&](const QVariant& event) { second << event.toString(); });
        QVERIFY(a.isActive() && b.isActive());

        channel.send(QStringLiteral("one"));
        // Only a passed an error callback; b gets nothing for the error and goes on receiving
        // "two" afterwards.
        channel.sendError(PlatformError(QStringLiteral("broken"), QString()));
        channel.send(QStringLiteral("two"));
        QCOMPARE(first, QStringList({"one", "two"}));
        QCOMPARE(second, QStringList({"one", "two"}));
        QCOMPARE(errors, QStringList({"broken"}));

        // Cancelling a stops only a: b still receives "three".
        a.cancel();
        QVERIFY(!a.isActive());
        channel.send(QStringLiteral("three"));
        QCOMPARE(first, QStringList({"one", "two"}));
        QCOMPARE(second, QStringList({"one", "two", "three"}));

        {
            // The move leaves b inactive, and destroying the moved-to subscription at the end of
            // this block ends delivery, so "four" is never seen.
            EventSubscription moved = std::move(b);
            QVERIFY(!b.isActive() && moved.isActive());
        }
        channel.send(QStringLiteral("four"));
        QCOMPARE(second, QStringList({"one", "two", "three"}));
    }

    void aListenerMayCancelListenersDuringADelivery() {
        const EventChannel channel(QStringLiteral("test/cancelling"));
        int laterCalls = 0;
        EventSubscription later;
        EventSubscription self;
        // The assignment to self is complete before any send, so the lambda's reference to it is
        // valid when it runs. Cancelling later, which was registered after self, takes effect
        // within the same delivery: later is never called, and the second send reaches nobody.
        self = channel.listen([&](const QVariant&) {
            self.cancel();
            later.cancel();
        });
        later = channel.listen([&](const QVariant&) { ++laterCalls; });

        channel.send(1);
        channel.send(2);
        QCOMPARE(laterCalls, 0);
        QVERIFY(!self.isActive());
    }
};

QTEST_GUILESS_MAIN(TestPlatformChannels)
#include "tst_platform_channels.moc"
