// Tasks started without an awaiting caller: they run to their end, and what they throw is logged.
#include "helpers/detached_task.h"

#include <QCoroTimer>
#include <QStringList>
#include <QTest>

#include <stdexcept>

namespace {

// Collects warning texts through recordWarnings; only exceptionIsLoggedWithWhatFailed installs
// that handler.
QStringList s_warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        s_warnings.append(message);
}

// Sets started before its first suspension, then throws after 10 ms, once the timer has resumed it
// with no caller awaiting the task.
QCoro::Task<> failAfterAPause(bool* started) {
    *started = true;
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::runtime_error("the service went away");
}

QCoro::Task<int> answerAfterAPause(int* result) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    *result = 42;
    co_return 42;
}

} // namespace

class TestDetachedTask : public QObject {
    Q_OBJECT

private slots:
    void exceptionIsLoggedWithWhatFailed() {
        bool started = false;
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        runDetached(failAfterAPause(&started), QStringLiteral("Loading the catalogue"));
        // started is already true when runDetached returns, so the task runs up to its first
        // suspension at once.
        QVERIFY(started);
        // The warning joins the label given to runDetached, the word failed and the exception's
        // what() text.
        QTRY_COMPARE_WITH_TIMEOUT(s_warnings,
                                  QStringList{"Loading the catalogue failed: the service went away"}, 10000);
        qInstallMessageHandler(previous);
    }

    void taskWithAResultRunsToItsEnd() {
        int result = 0;
        runDetached(answerAfterAPause(&result), QStringLiteral("Answering"));
        // QTRY_COMPARE spins the event loop, so the 10 ms timer can resume the task and write the
        // result.
        QTRY_COMPARE(result, 42);
    }
};

QTEST_GUILESS_MAIN(TestDetachedTask)
#include "tst_detached_task.moc"
