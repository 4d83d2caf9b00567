/*
 * Starts a coroutine task without awaiting it, wrapped so that any exception escaping it is logged
 * under a caller-given label instead of being lost.
 */
#include "detached_task.h"

#include <QDebug>

#include <exception>

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, QString what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning().noquote() << what + QStringLiteral(" failed: ") + QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << what + QStringLiteral(" failed with an unknown error");
    }
}

} // namespace

void runDetached(QCoro::Task<> task, QString what) {
    guarded(std::move(task), std::move(what));
}
