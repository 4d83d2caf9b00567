#pragma once

#include "controllers/main_controller.h"

#include <QObject>
#include <QtQml/qqml.h>

// Controllers of the core library as QML types; QML gets them from the Registry singleton.
struct MainControllerForeign {
    Q_GADGET
    QML_FOREIGN(MainController)
    QML_NAMED_ELEMENT(MainController)
    QML_UNCREATABLE("Get it from Registry.mainController(route).")
};
