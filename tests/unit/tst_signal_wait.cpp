// Waiting for a signal: the wait ends with the signal, with its time limit, or with its sender, and
// the waiting coroutine runs to its end each time.
#include "helpers/signal_wait.h"

#include <QCoroTask>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Gives the wait a signal with an argument to listen for.
class Sender : public QObject {
    Q_OBJECT
signals:
    void ready(int value);
};

struct Outcome {
    // Stays empty until the wait returns; finished shows that the coroutine ran past the wait to
    // its end.
    std::optional<SignalWaitEnd> end;
    bool finished = false;
};

// The Outcome is shared so that it stays alive for as long as the coroutine can still write to it.
QCoro::Task<> waitFor(Sender* sender, std::optional<std::chrono::milliseconds> limit,
                      std::shared_ptr<Outcome> outcome) {
    outcome->end = co_await waitForSignal(sender, &Sender::ready, limit);
    outcome->finished = true;
}

enum class Ending { emitted, limitPassed, senderDeleted, senderDeletedLater };

} // namespace

// Needed so the custom enums can be table columns and fetched with QFETCH.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(SignalWaitEnd)

class TestSignalWait : public QObject {
    Q_OBJECT

private slots:
    void endings_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<SignalWaitEnd>("expected");

        QTest::newRow("the signal") << Ending::emitted << true << SignalWaitEnd::signalled;
        QTest::newRow("the signal, no limit") << Ending::emitted << false << SignalWaitEnd::signalled;
        QTest::newRow("the time limit") << Ending::limitPassed << true << SignalWaitEnd::timedOut;
        QTest::newRow("the sender deleted") << Ending::senderDeleted << true << SignalWaitEnd::senderGone;
        QTest::newRow("the sender deleted, no limit")
            << Ending::senderDeleted << false << SignalWaitEnd::senderGone;
        QTest::newRow("the sender deleted by the event loop")
            << Ending::senderDeletedLater << false << SignalWaitEnd::senderGone;
    }

    void endings() {
        QFETCH(Ending, ending);
        QFETCH(bool, limited);
        QFETCH(SignalWaitEnd, expected);

        auto* sender = new Sender;
        auto outcome = std::make_shared<Outcome>();
        // The task starts at once and runs up to its first suspension; the next check proves it is
        // waiting.
        waitFor(sender, limited ? std::optional(50ms) : std::nullopt, outcome);
        QVERIFY(!outcome->finished);

        switch (ending) {
        case Ending::emitted:
            // The slot returns after the emit, so resuming must happen inside it.
            emit sender->ready(7);
            // Resumed at once, not through the event loop.
            QVERIFY(outcome->finished);
            break;
        case Ending::limitPassed:
            // The 50 ms timer needs the event loop, which QTRY_VERIFY_WITH_TIMEOUT runs while
            // polling.
            QTRY_VERIFY_WITH_TIMEOUT(outcome->finished, 5000);
            break;
        case Ending::senderDeleted:
            // A direct delete must end the wait at once, before any event loop runs.
            delete sender;
            sender = nullptr;
            QVERIFY(outcome->finished);
            break;
        case Ending::senderDeletedLater:
            // deleteLater deletes only once the event loop runs, so the check has to poll.
            sender->deleteLater();
            sender = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(outcome->finished, 5000);
            break;
        }
        QCOMPARE(outcome->end, std::optional(expected));

        // Whatever ended the wait, nothing else resumes the finished coroutine.
        if (sender) {
            emit sender->ready(8);
            delete sender;
        }
        // Gives any pending 50 ms timer time to fire, so a late resume would show here.
        QTest::qWait(100);
        QCOMPARE(outcome->end, std::optional(expected));
    }

    void senderGoneBeforeTheWait() {
        // After the delete the QPointer holds null, so the wait starts with no sender.
        QPointer<Sender> sender = new Sender;
        delete sender.data();
        auto outcome = std::make_shared<Outcome>();
        waitFor(sender, 50ms, outcome);
        // With no sender, the wait must end at once with senderGone and never suspend.
        QVERIFY(outcome->finished);
        QCOMPARE(outcome->end, std::optional(SignalWaitEnd::senderGone));
    }
};

QTEST_GUILESS_MAIN(TestSignalWait)
#include "tst_signal_wait.moc"
