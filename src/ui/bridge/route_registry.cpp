#include "route_registry.h"

#include "desktop_wiring.h"
#include "helpers/registry.h"

#include <QQmlEngine>

template <typename T> T* RouteRegistry::keep(T* controller) {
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

AuthController* RouteRegistry::authController(const QString& route) {
    if (AuthController* existing = Registry::find<AuthController>())
        return keep(existing);
    AuthController* controller = Registry::put(new AuthController, route);
    // Queued: a screen change may delete the controller, which must not happen inside its own call.
    connect(
        controller, &AuthController::replaceAllRequested, this,
        [this](const QString& screen) { emit navigationRequested(QStringLiteral("replaceAll"), screen); },
        Qt::QueuedConnection);
    connect(
        controller, &AuthController::closeRequested, this,
        [this] { emit navigationRequested(QStringLiteral("back"), QString()); }, Qt::QueuedConnection);
    return keep(controller);
}

void RouteRegistry::removeRoute(const QString& route) {
    Registry::removeRoute(route);
}
