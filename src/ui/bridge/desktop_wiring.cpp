/*
 * Creates each long-lived controller on its first request and registers it in the Registry under
 * the asking route; later calls return the registered one. Creation also wires each controller to
 * its partners. The main controller gets the start-up dialogs and the application state, and the
 * API client gets the home controller. The auth controller's navigation requests are forwarded as
 * this object's navigationRequested.
 */
#include "desktop_wiring.h"

#include "controllers/auth_controller.h"
#include "controllers/home_controller.h"
#include "controllers/main_controller.h"
#include "helpers/registry.h"
#include "services/api_services.h"
#include "startup_dialogs.h"

#include <QGuiApplication>

DesktopWiring* DesktopWiring::instance() {
    // Created on first use and parented to the application, so the application must exist before
    // the first call.
    static DesktopWiring* wiring = new DesktopWiring(qGuiApp);
    return wiring;
}

MainController* DesktopWiring::mainController(const QString& route) {
    if (MainController* existing = Registry::find<MainController>())
        return existing;
    auto* controller = new MainController;
    // The start-up work's update offer and notices are shown by the window's dialog host.
    controller->setUpdatePrompt(StartupDialogs::instance()->updatePrompt());
    controller->setNoticePresenter(StartupDialogs::instance()->noticePresenter());
    // The controller is the context object, so this connection ends when that controller is
    // deleted.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, controller,
                     &MainController::onApplicationStateChanged);
    return Registry::put(controller, route);
}

HomeController* DesktopWiring::homeController(const QString& route) {
    if (HomeController* existing = Registry::find<HomeController>())
        return existing;
    HomeController* controller = Registry::put(new HomeController, route);
    // Sent only when a controller is newly made, never when an existing one is found.
    emit instance()->homeControllerCreated(controller);
    return controller;
}

APIs* DesktopWiring::apis(const QString& route) {
    if (APIs* existing = Registry::find<APIs>())
        return existing;
    auto* apis = new APIs;
    // May create and register the home controller too, under the same route, and announce it.
    apis->setConnection(homeController(route));
    return Registry::put(apis, route);
}

AuthController* DesktopWiring::authController(const QString& route) {
    if (AuthController* existing = Registry::find<AuthController>())
        return existing;
    auto* controller = new AuthController;
    // Queued: a screen change may delete the controller, which must not happen inside its own call.
    QObject::connect(
        controller, &AuthController::replaceAllRequested, instance(),
        [](const QString& screen) {
            // The lambda emits through instance() rather than capturing anything, so it stays
            // valid however long the connection lives.
            emit instance()->navigationRequested(QStringLiteral("replaceAll"), screen);
        },
        Qt::QueuedConnection);
    QObject::connect(
        controller, &AuthController::closeRequested, instance(),
        [] { emit instance()->navigationRequested(QStringLiteral("back"), QString()); },
        Qt::QueuedConnection);
    return Registry::put(controller, route);
}
