/*
 * Gives QML the controllers that DesktopWiring keeps per route and relays DesktopWiring's
 * navigation requests. Every controller is marked C++-owned before it is returned, so the QML
 * engine does not delete it when a screen drops its reference.
 */
#include "route_registry.h"

#include "desktop_wiring.h"
#include "helpers/registry.h"

#include <QQmlEngine>

template <typename T> T* RouteRegistry::keep(T* controller) {
    // This must happen before the pointer reaches QML, because a parentless object returned from
    // an invokable would otherwise get JavaScript ownership.
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

MainController* RouteRegistry::mainController(const QString& route) {
    return keep(DesktopWiring::mainController(route));
}

HomeController* RouteRegistry::homeController(const QString& route) {
    return keep(DesktopWiring::homeController(route));
}

APIs* RouteRegistry::apis(const QString& route) {
    return keep(DesktopWiring::apis(route));
}

RouteRegistry::RouteRegistry(QObject* parent) : QObject(parent) {
    connect(DesktopWiring::instance(), &DesktopWiring::navigationRequested, this,
            &RouteRegistry::navigationRequested);
}

AuthController* RouteRegistry::authController(const QString& route) {
    return keep(DesktopWiring::authController(route));
}

void RouteRegistry::removeRoute(const QString& route) {
    Registry::removeRoute(route);
}
