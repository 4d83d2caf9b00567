#pragma once

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// What became of a task that a test let run on the event loop for a bounded time.
template <typename T> struct Settled {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    bool done = false;
    std::optional<Value> value;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<> settleInto(QCoro::Task<T> task, std::shared_ptr<Settled<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value = std::monostate();
        } else {
            outcome->value = co_await task;
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Runs the event loop until `task` completes or `limitMs` passes.
template <typename T> std::shared_ptr<Settled<T>> settleWithin(QCoro::Task<T> task, int limitMs = 5000) {
    auto outcome = std::make_shared<Settled<T>>();
    settleInto(std::move(task), outcome);
    (void)QTest::qWaitFor([&outcome] { return outcome->done; }, limitMs);
    return outcome;
}
