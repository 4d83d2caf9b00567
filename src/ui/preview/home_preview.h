#pragma once

#include "controllers/home_controller.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Sample content for screenshots of the home tab: a selected server, recent servers and a usable
// China-mode configuration in the store, and a connection stage with traffic shown through the
// controller's preview. No tunnel is started.
class HomePreview : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Before the controllers exist: the store they start from.
    Q_INVOKABLE void seedStore(bool chinaMode);
    // "disconnected", "connecting", "connected", ... A connected preview carries a status whose
    // counters grow once more 0.6 s later, so that the rates show.
    Q_INVOKABLE void showStage(HomeController* controller, const QString& stage);
    // A connected preview whose tunnel brings nothing back: the warning under the stage.
    Q_INVOKABLE void showNoData(HomeController* controller);
};
