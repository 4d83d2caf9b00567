#pragma once

#include "controllers/auth_controller.h"
#include "controllers/home_controller.h"
#include "controllers/main_controller.h"
#include "services/api_services.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The dependency registry in QML. A screen gets its controllers for the route it was pushed
// with; the navigator removes them with the route. Each controller type has one getter here.
class RouteRegistry : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Registry)
    QML_SINGLETON

public:
    explicit RouteRegistry(QObject* parent = nullptr);

    // Registers a MainController for `route` unless one is registered already.
    Q_INVOKABLE MainController* mainController(const QString& route);
    // The connection controller, registered for `route` unless one is registered already.
    Q_INVOKABLE HomeController* homeController(const QString& route);
    // The service client; its first registration starts the settings, catalogue, account and
    // Psiphon loads.
    Q_INVOKABLE APIs* apis(const QString& route);

    // The account controller, registered for `route` unless one is registered already. Its
    // requests to change screens arrive as navigationRequested.
    Q_INVOKABLE AuthController* authController(const QString& route);

    Q_INVOKABLE void removeRoute(const QString& route);

signals:
    // `action` "replaceAll" (with `screen`) or "back"; the window's navigator carries it out.
    void navigationRequested(const QString& action, const QString& screen);

private:
    // Registry-owned objects must never be taken over by the QML garbage collector.
    template <typename T> static T* keep(T* controller);
};
