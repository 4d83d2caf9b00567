#include "program_end.h"

#include "signal_wait.h"

#include <QCoreApplication>

#include <utility>

namespace {

QObject* s_programEnd = nullptr;
bool s_ended = false;

void endProgram() {
    s_ended = true;
    // Waits that its destruction ends may start new ones: those find the program ended already.
    delete std::exchange(s_programEnd, nullptr);
}

} // namespace

QObject* programEnd() {
    if (!s_programEnd && !s_ended && QCoreApplication::instance()) {
        s_programEnd = new QObject();
        qAddPostRoutine(endProgram);
    }
    return s_programEnd;
}

QCoro::Task<bool> pauseFor(std::chrono::milliseconds duration) {
    co_return co_await waitForSignal(programEnd(), &QObject::destroyed, duration) == SignalWaitEnd::timedOut;
}
