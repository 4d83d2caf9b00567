#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <typeindex>
#include <vector>

// A long-lived controller of the registry; onInit runs once, when it is registered.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
};

// The process-wide dependency registry: register once, look up by type. A controller registered
// for a route is deleted when that route is removed.
class Registry {
public:
    // Registers `controller` (taking ownership) unless one of the type is there already; returns
    // the registered one. A new registration runs its onInit.
    template <typename T> static T* put(T* controller, const QString& route = {}) {
        if (T* existing = find<T>()) {
            if (existing != controller)
                delete controller;
            return existing;
        }
        entries().insert(std::type_index(typeid(T)), Entry{controller, route});
        controller->onInit();
        return controller;
    }

    template <typename T> static T* find() {
        const auto it = entries().constFind(std::type_index(typeid(T)));
        return it == entries().constEnd() ? nullptr : static_cast<T*>(it->controller);
    }

    template <typename T> static bool isRegistered() { return find<T>() != nullptr; }

    // Deletes the controllers registered for `route`.
    static void removeRoute(const QString& route);
    // Deletes every controller (tests, shutdown).
    static void reset();

private:
    struct Entry {
        Controller* controller;
        QString route;
    };
    static QHash<std::type_index, Entry>& entries();
};
