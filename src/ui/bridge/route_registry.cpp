#include "route_registry.h"

#include "helpers/registry.h"

#include <QGuiApplication>
#include <QQmlEngine>

template <typename T> T* RouteRegistry::keep(T* controller) {
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

MainController* RouteRegistry::mainController(const QString& route) {
    if (MainController* existing = Registry::find<MainController>())
        return keep(existing);
    MainController* controller = Registry::put(new MainController, route);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, controller,
            &MainController::onApplicationStateChanged);
    return keep(controller);
}

HomeController* RouteRegistry::homeController(const QString& route) {
    if (HomeController* existing = Registry::find<HomeController>())
        return keep(existing);
    return keep(Registry::put(new HomeController, route));
}

APIs* RouteRegistry::apis(const QString& route) {
    if (APIs* existing = Registry::find<APIs>())
        return keep(existing);
    return keep(Registry::put(new APIs, route));
}

void RouteRegistry::removeRoute(const QString& route) {
    Registry::removeRoute(route);
}
