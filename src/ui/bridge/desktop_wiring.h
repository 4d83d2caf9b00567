#pragma once

#include <QObject>
#include <QString>

class APIs;
class AuthController;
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

    // The account controller; where it asks to go after a success arrives as navigationRequested.
    static AuthController* authController(const QString& route);

signals:
    // `action` "replaceAll" (with `screen`) or "back"; the window's navigator carries it out.
    void navigationRequested(const QString& action, const QString& screen);
    // A new connection controller was registered (the first, or one after its route ended).
    void homeControllerCreated(HomeController* controller);

private:
    using QObject::QObject;
};
