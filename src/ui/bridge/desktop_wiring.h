#pragma once

#include <QObject>
#include <QString>

class APIs;
class HomeController;
class MainController;

// The desktop program's composition root: the one place that creates the long-lived controllers
// and hands each the others it works with. A controller is registered for the route that first
// asks for it and is deleted with that route; later calls return the registered one.
class DesktopWiring : public QObject {
    Q_OBJECT

public:
    static DesktopWiring* instance();

    static MainController* mainController(const QString& route);
    static HomeController* homeController(const QString& route);
    // Its first registration starts the settings, catalogue, account and Psiphon loads; the
    // catalogue keeps the connection controller's selection valid.
    static APIs* apis(const QString& route);

signals:
    // A new connection controller was registered (the first, or one after its route ended).
    void homeControllerCreated(HomeController* controller);

private:
    using QObject::QObject;
};
