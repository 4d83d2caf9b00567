#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

// Named channels between the core and a platform component that lives outside it (the Psiphon
// plug-in). The platform layer installs the receiving end at start-up; the core only knows the
// channel names. Everything runs on the application's event loop.

// A failure reported by the platform side, or a call on a channel nobody answers.
class PlatformError : public std::runtime_error {
public:
    PlatformError(QString code, QString message);

    QString code;
    QString message;
};

// Commands by name. The platform side sets one handler per channel name; the core invokes
// methods on it. Channel objects are cheap handles: two with the same name reach the same handler.
class MethodChannel {
public:
    using Handler = std::function<QCoro::Task<QVariant>(const QString& method, const QVariant& arguments)>;

    explicit MethodChannel(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    // Replaces the channel's handler; an empty one removes it. A handler signals failure by
    // throwing PlatformError.
    void setMethodCallHandler(Handler handler) const;
    // The handler's answer. Throws PlatformError when the handler reports one or when no handler
    // is installed; any other exception of the handler is passed on unchanged.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant arguments = {}) const;

private:
    QString m_name;
};

// One listener's place on an event channel. Cancelling (or destroying) it stops the deliveries.
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(EventSubscription&& other) noexcept;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    ~EventSubscription() { cancel(); }

    void cancel();
    bool isActive() const;

    // The listeners of one channel name; defined where the channels are implemented.
    struct Stream;

private:
    friend class EventChannel;
    EventSubscription(std::weak_ptr<Stream> stream, quint64 id) : m_stream(std::move(stream)), m_id(id) {}

    std::weak_ptr<Stream> m_stream;
    quint64 m_id = 0;
};

// A broadcast stream by name: the platform side sends events, every current listener receives
// them in the order sent; events sent while nobody listens are lost. Errors travel separately.
class EventChannel {
public:
    using EventHandler = std::function<void(const QVariant& event)>;
    using ErrorHandler = std::function<void(const PlatformError& error)>;

    explicit EventChannel(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    // Core side.
    [[nodiscard]] EventSubscription listen(EventHandler onEvent, ErrorHandler onError = {}) const;

    // Platform side.
    void send(const QVariant& event) const;
    void sendError(const PlatformError& error) const;

private:
    QString m_name;
};
