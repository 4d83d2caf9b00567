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

void RouteRegistry::removeRoute(const QString& route) {
    Registry::removeRoute(route);
}
