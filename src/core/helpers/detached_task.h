#pragma once

#include <QCoroTask>
#include <QString>

// Starts `task` without waiting for it. An exception that escapes the task is written to the
// console with `what` instead of vanishing with the task's frame.
void runDetached(QCoro::Task<> task, QString what);

template <typename T> void runDetached(QCoro::Task<T> task, QString what) {
    runDetached([](QCoro::Task<T> inner) -> QCoro::Task<> { co_await std::move(inner); }(std::move(task)),
                std::move(what));
}
