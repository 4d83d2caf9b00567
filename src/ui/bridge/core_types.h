/*
 * Exposes the core controllers and the API client to QML under their own names through foreign
 * gadget registrations. QML can then use them as property and argument types but cannot construct
 * them. Any attempt to create one fails with a message pointing to the matching Registry accessor.
 */
#pragma once

#include "controllers/auth_controller.h"
#include "controllers/home_controller.h"
#include "controllers/main_controller.h"
#include "services/api_services.h"

#include <QObject>
#include <QtQml/qqml.h>

// Controllers of the core library as QML types; QML gets them from the Registry singleton.
struct MainControllerForeign {
    Q_GADGET
    QML_FOREIGN(MainController)
    QML_NAMED_ELEMENT(MainController)
    QML_UNCREATABLE("Get it from Registry.mainController(route).")
};

struct HomeControllerForeign {
    Q_GADGET
    QML_FOREIGN(HomeController)
    QML_NAMED_ELEMENT(HomeController)
    QML_UNCREATABLE("Get it from Registry.homeController(route).")
};

struct ApisForeign {
    Q_GADGET
    QML_FOREIGN(APIs)
    QML_NAMED_ELEMENT(APIs)
    QML_UNCREATABLE("Get it from Registry.apis(route).")
};

struct AuthControllerForeign {
    Q_GADGET
    QML_FOREIGN(AuthController)
    QML_NAMED_ELEMENT(AuthController)
    QML_UNCREATABLE("Get it from Registry.authController(route).")
};
