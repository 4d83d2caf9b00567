#pragma once

#include "controllers/connection_notices.h"
#include "helpers/tray_look.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class HomeController;
class QAction;
class QMenu;
class QQuickWindow;
class QSystemTrayIcon;

// The desktop program as a citizen of the desktop: the tray icon with its menu, the window that
// closes into the tray, and the desktop notifications of connection events. Without a tray the
// window behaves as an ordinary one: closing it ends the program.
class DesktopIntegration : public QObject {
    Q_OBJECT

public:
    // The stored flag of the one-time "still running in the tray" notification.
    static inline const QString trayHintKey = QStringLiteral("trayHintShown");

    explicit DesktopIntegration(QQuickWindow* window, QObject* parent = nullptr);
    ~DesktopIntegration() override;

    // Whether the desktop offers a tray at all.
    static bool trayAvailable();

    bool hasTray() const { return m_tray != nullptr; }
    QSystemTrayIcon* tray() const { return m_tray; }
    QMenu* menu() const { return m_menu.get(); }
    const TrayLook& look() const { return m_look; }
    ConnectionNotices& notices() { return m_notices; }

    // The menu's entries: the power button, the window toggle and Quit.
    QAction* toggleAction() const { return m_toggle; }
    QAction* windowAction() const { return m_windowToggle; }
    QAction* quitAction() const { return m_quit; }

    // Brings the window forward (a later start, the tray's Show window).
    void showWindow();
    void toggleWindow();
    // Reads the connection anew and updates icon, tooltip and menu.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachController();
    void pressPower();

    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    QAction* m_toggle = nullptr;
    QAction* m_server = nullptr;
    QAction* m_windowToggle = nullptr;
    QAction* m_quit = nullptr;
    ConnectionNotices m_notices;
    QPointer<HomeController> m_home;
    QTimer m_tick;
    QElapsedTimer m_connectedSince;
    TrayLook m_look;
    std::optional<TrayLook::Icon> m_shownIcon;
};
