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

void RouteRegistry::removeRoute(const QString& route) {
    Registry::removeRoute(route);
}
