#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

// How a wait for a signal ended.
enum class SignalWaitEnd { signalled, timedOut, senderGone };

// Awaitable: resumes the awaiting coroutine when `sender` emits one of `awaited`, when `limit` has
// passed or when `sender` is destroyed, whichever comes first, and says which. qCoro(sender,
// signal) resumes through the event loop and never once the sender is gone, which leaves the
// awaiting coroutine suspended for ever when its object goes first; this wait ends with the object.
// After `senderGone` the coroutine must not touch the sender, nor the object the sender is a member
// of.
template <typename Sender, typename... Signals> class SignalWait {
public:
    SignalWait(Sender* sender, std::optional<std::chrono::milliseconds> limit, Signals... awaited)
        : m_sender(sender), m_signals(awaited...), m_limit(limit) {}
    // Moved only before the wait begins (the compiler may move it into the coroutine's frame).
    SignalWait(SignalWait&&) noexcept = default;
    SignalWait& operator=(SignalWait&&) = delete;
    ~SignalWait() { release(); }

    bool await_ready() const noexcept { return !m_sender; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        m_awaiting = awaiting;
        Sender* sender = m_sender.data();
        std::size_t next = 0;
        std::apply(
            [&](auto... signal) {
                ((m_connections[next++] = QObject::connect(
                      sender, signal, sender, [this](auto&&...) { end(SignalWaitEnd::signalled); })),
                 ...);
            },
            m_signals);
        m_connections.back() =
            QObject::connect(sender, &QObject::destroyed, sender, [this] { end(SignalWaitEnd::senderGone); });
        if (m_limit) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setSingleShot(true);
            // A limit is a minimum: coarse timers may fire up to 5 % early.
            m_timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(),
                             [this] { end(SignalWaitEnd::timedOut); });
            m_timer->start(*m_limit);
        }
    }
    SignalWaitEnd await_resume() const noexcept { return m_end; }

private:
    void end(SignalWaitEnd how) {
        if (!m_awaiting)
            return;
        m_end = how;
        release();
        // The coroutine may finish and free this awaiter: nothing of it is touched afterwards.
        std::exchange(m_awaiting, {}).resume();
    }
    void release() {
        for (const QMetaObject::Connection& connection : m_connections)
            QObject::disconnect(connection);
        if (m_timer)
            m_timer->stop();
    }

    QPointer<Sender> m_sender;
    std::tuple<Signals...> m_signals;
    std::optional<std::chrono::milliseconds> m_limit;
    std::coroutine_handle<> m_awaiting;
    // One per signal, and the last for `destroyed`.
    std::array<QMetaObject::Connection, sizeof...(Signals) + 1> m_connections;
    std::unique_ptr<QTimer> m_timer;
    // A sender that is gone before the wait begins counts as gone.
    SignalWaitEnd m_end = SignalWaitEnd::senderGone;
};

// co_await waitForSignal(process, &QProcess::finished, 3s): see SignalWait.
template <typename Sender, typename Signal>
SignalWait<Sender, Signal> waitForSignal(Sender* sender, Signal signal,
                                         std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    return SignalWait<Sender, Signal>(sender, limit, signal);
}

// co_await waitForAnySignal(reply, 20s, &QNetworkReply::readyRead, &QNetworkReply::finished)
template <typename Sender, typename... Signals>
SignalWait<Sender, Signals...>
waitForAnySignal(Sender* sender, std::optional<std::chrono::milliseconds> limit, Signals... awaited) {
    return SignalWait<Sender, Signals...>(sender, limit, awaited...);
}
