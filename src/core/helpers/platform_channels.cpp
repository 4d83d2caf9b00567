/*
 * Implements the named channels with two process-wide tables: method handlers by channel name, and
 * event streams by channel name. Streams are held by shared_ptr. A method call looks up its
 * handler only when invoked, so a handler installed later is still found. Listeners sit in a
 * stream under increasing ids. An EventSubscription holds a weak reference to the stream plus its
 * id, so cancelling erases only that entry. Streams are created on first listen or send and stay
 * in the table, so the same name always reaches the same stream.
 */
#include "platform_channels.h"

#include <QHash>

#include <map>
#include <utility>
#include <vector>

// what() reads "code: message", while the two parts stay separately available.
PlatformError::PlatformError(QString code, QString message)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()), code(std::move(code)),
      message(std::move(message)) {}

namespace {
QHash<QString, MethodChannel::Handler>& methodHandlers() {
    static QHash<QString, MethodChannel::Handler> handlers;
    return handlers;
}
} // namespace

void MethodChannel::setMethodCallHandler(Handler handler) const {
    if (handler)
        methodHandlers().insert(m_name, std::move(handler));
    else
        methodHandlers().remove(m_name);
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const {
    // A copy lives in this frame: the handler may be replaced while the call is suspended.
    const Handler handler = methodHandlers().value(m_name);
    // Thrown inside the coroutine, so the caller sees it when awaiting the task, not when calling
    // invokeMethod.
    if (!handler)
        throw PlatformError(QStringLiteral("missing_plugin"), QStringLiteral("no handler on ") + m_name);
    co_return co_await handler(method, arguments);
}

struct EventSubscription::Stream {
    struct Listener {
        EventChannel::EventHandler onEvent;
        EventChannel::ErrorHandler onError;
    };
    // Ordered by id, so delivery follows registration order. Ids start at 1 because 0 marks a
    // subscription with no place.
    std::map<quint64, Listener> listeners;
    quint64 nextId = 1;

    // Calls `deliver` for every listener present when the delivery began and still present when
    // its turn comes: a listener may cancel itself or others from its handler.
    template <typename Deliver> void forEachListener(Deliver deliver) {
        // Ids are snapshotted first because a handler may erase entries during delivery. Each
        // listener is passed as a copy, so a handler that cancels its own subscription does not
        // destroy the function it is running.
        std::vector<quint64> ids;
        ids.reserve(listeners.size());
        for (const auto& entry : listeners)
            ids.push_back(entry.first);
        for (const quint64 id : ids) {
            const auto found = listeners.find(id);
            if (found != listeners.end())
                deliver(Listener(found->second));
        }
    }
};

namespace {
std::shared_ptr<EventSubscription::Stream> streamNamed(const QString& name) {
    static QHash<QString, std::shared_ptr<EventSubscription::Stream>> streams;
    auto& stream = streams[name];
    if (!stream)
        stream = std::make_shared<EventSubscription::Stream>();
    return stream;
}
} // namespace

// The moved-from subscription is left with id 0 and an empty stream, so its destructor's cancel
// erases nothing.
EventSubscription::EventSubscription(EventSubscription&& other) noexcept
    : m_stream(std::move(other.m_stream)), m_id(std::exchange(other.m_id, 0)) {}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
        // The current place is cancelled first; otherwise it would stay registered with no owner
        // able to remove it.
        cancel();
        m_stream = std::move(other.m_stream);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void EventSubscription::cancel() {
    if (const auto stream = m_stream.lock())
        stream->listeners.erase(m_id);
    m_stream.reset();
    m_id = 0;
}

bool EventSubscription::isActive() const {
    const auto stream = m_stream.lock();
    return stream && stream->listeners.count(m_id) > 0;
}

EventSubscription EventChannel::listen(EventHandler onEvent, ErrorHandler onError) const {
    const auto stream = streamNamed(m_name);
    // Ids only grow within a stream and are never reused after a cancel. A stale id therefore
    // cannot erase a newer listener.
    const quint64 id = stream->nextId++;
    stream->listeners.emplace(id,
                              EventSubscription::Stream::Listener{std::move(onEvent), std::move(onError)});
    return EventSubscription(stream, id);
}

void EventChannel::send(const QVariant& event) const {
    // Creates the stream if absent. With no listeners the event is simply dropped.
    streamNamed(m_name)->forEachListener([&event](const EventSubscription::Stream::Listener& listener) {
        if (listener.onEvent)
            listener.onEvent(event);
    });
}

void EventChannel::sendError(const PlatformError& error) const {
    streamNamed(m_name)->forEachListener([&error](const EventSubscription::Stream::Listener& listener) {
        if (listener.onError)
            listener.onError(error);
    });
}
