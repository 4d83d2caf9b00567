/*
 * Puts the program on the desktop: a tray icon with its menu, a window that hides into the tray
 * when closed, and notifications of connection events. refresh is the hub. It finds the connection
 * controller in the registry once one exists, builds a TrayState from that controller (or, before
 * there is one, from the stored server), turns it into a TrayLook and applies that to the icon,
 * tooltip and menu. refresh runs every second, when the window's visibility changes, when the menu
 * opens, when a controller is created, and when the controller's state or server changes. Without
 * a tray, nothing is created or filtered, but the look and the notices are still kept.
 */
#include "desktop_integration.h"

#include "desktop_notifications.h"
#include "tray_icons.h"

#include "controllers/home_controller.h"
#include "desktop_wiring.h"
#include "helpers/desktop_texts.h"
#include "helpers/detached_task.h"
#include "helpers/pref.h"
#include "helpers/registry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QQuickWindow>
#include <QSystemTrayIcon>

namespace {

// The selected server as the tray names it.
QString serverName(const Vpn& server) {
    // No country gives an empty name; otherwise the city, when present, follows a comma: country
    // "A" and city "B" give "A, B".
    if (server.countryNames.isEmpty())
        return {};
    return server.city.isEmpty() ? server.countryNames
                                 : server.countryNames + QStringLiteral(", ") + server.city;
}

} // namespace

DesktopIntegration::DesktopIntegration(QQuickWindow* window, QObject* parent)
    : QObject(parent), m_window(window) {
    // m_window is a QPointer, so once the window is gone the callback answers false instead of
    // touching it.
    m_notices.setWindowInFront([this] { return m_window && m_window->isVisible() && m_window->isActive(); });
    connect(&m_notices, &ConnectionNotices::notice, this, &DesktopNotifications::show);

    if (trayAvailable()) {
        m_menu = std::make_unique<QMenu>();
        // The entries start with no text; refresh fills in every text from the TrayLook.
        m_toggle = m_menu->addAction(QString(), this, &DesktopIntegration::pressPower);
        m_server = m_menu->addAction(QString());
        // The server entry is a label: disabled, with no slot.
        m_server->setEnabled(false);
        m_menu->addSeparator();
        m_windowToggle = m_menu->addAction(QString(), this, &DesktopIntegration::toggleWindow);
        m_quit = m_menu->addAction(QString(), qApp, &QCoreApplication::quit);
        m_tray = new QSystemTrayIcon(this);
        // The menu has no parent and is owned by m_menu; the tray icon is a child of this object.
        m_tray->setContextMenu(m_menu.get());
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A single click or a double click toggles the window; the context menu opens on its
            // own.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                toggleWindow();
        });
        // The window lives on in the tray; only Quit ends the program.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The close filter is installed only with a tray, so without one closing the window ends
        // the program as usual.
        if (m_window)
            m_window->installEventFilter(this);
        connect(m_window, &QWindow::visibleChanged, this, &DesktopIntegration::refresh);
        connect(m_menu.get(), &QMenu::aboutToShow, this, &DesktopIntegration::refresh);
    }

    // The connection controller comes with the first screen that needs it, or with the tray's
    // Connect.
    connect(DesktopWiring::instance(), &DesktopWiring::homeControllerCreated, this,
            &DesktopIntegration::refresh);
    // The one-second tick keeps the connected time in the look current.
    connect(&m_tick, &QTimer::timeout, this, &DesktopIntegration::refresh);
    m_tick.start(1000);
    // The first refresh runs before show(), so the tray appears with its icon and texts already
    // set.
    refresh();
    if (m_tray)
        m_tray->show();
}

DesktopIntegration::~DesktopIntegration() = default;

bool DesktopIntegration::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void DesktopIntegration::attachController() {
    // Returns early when there is no controller or it is the one already attached, so the signals
    // are connected once for each distinct controller.
    HomeController* home = Registry::find<HomeController>();
    if (!home || home == m_home)
        return;
    m_home = home;
    m_notices.attach(home);
    m_notices.setServerName(
        [home = QPointer<HomeController>(home)] { return home ? serverName(home->vpn()) : QString(); });
    connect(home, &HomeController::vpnStateChanged, this, &DesktopIntegration::refresh);
    connect(home, &HomeController::vpnChanged, this, &DesktopIntegration::refresh);
}

void DesktopIntegration::refresh() {
    attachController();
    TrayState state;
    // Before a controller exists, the stage reads as disconnected and the name comes from the
    // stored server, and only when the store is open.
    state.stage = m_home ? m_home->vpnState() : VpnStage::disconnected;
    state.serverName = m_home           ? serverName(m_home->vpn())
                       : Pref::isOpen() ? serverName(Pref::vpn())
                                        : QString();
    // The timer starts at the first refresh that sees connected, and any other stage resets it, so
    // a reconnect counts from zero. elapsedSeconds rounds down: 2500 ms gives 2.
    if (state.stage == VpnStage::connected) {
        if (!m_connectedSince.isValid())
            m_connectedSince.start();
        state.elapsedSeconds = m_connectedSince.elapsed() / 1000;
    } else {
        m_connectedSince.invalidate();
    }
    state.windowVisible = m_window && m_window->isVisible();
    m_look = TrayLook::of(state);
    // The look is computed even without a tray, because look() exposes it.
    if (!m_tray)
        return;
    // The icon is set again only when its kind changes, since refresh runs every second;
    // m_shownIcon starts empty, so the first refresh always sets it.
    if (m_shownIcon != m_look.icon) {
        m_tray->setIcon(TrayIcons::icon(m_look.icon));
        m_shownIcon = m_look.icon;
    }
    m_tray->setToolTip(m_look.tooltip);
    m_toggle->setText(m_look.toggleText);
    m_toggle->setEnabled(m_look.toggleEnabled);
    m_server->setText(m_look.serverText);
    m_windowToggle->setText(m_look.windowText);
    m_quit->setText(m_look.quitText);
}

void DesktopIntegration::pressPower() {
    // The same as the home screen's power button: connect the stored server once the network is
    // there, or disconnect.
    attachController();
    // Without an attached controller, it asks DesktopWiring for one.
    HomeController* home = m_home ? m_home.data() : DesktopWiring::homeController(QString());
    // When disconnected, it first checks the network and gives up if that check fails or the
    // controller was deleted during the await. In any other stage it calls connectToVpn at once.
    auto press = [](QPointer<HomeController> controller) -> QCoro::Task<> {
        if (controller->vpnState() == VpnStage::disconnected) {
            const bool online = co_await controller->checkInternetConnection();
            if (!online || !controller)
                co_return;
        }
        controller->connectToVpn(controller->vpn());
    };
    // The task runs without being awaited here, so this refresh shows the state at the moment of
    // the press; later changes arrive through the controller's signals.
    runDetached(press(home), QStringLiteral("Connecting or disconnecting from the tray"));
    refresh();
}

void DesktopIntegration::showWindow() {
    if (!m_window)
        return;
    m_window->show();
    // show() alone leaves a minimized window minimized; its state is cleared before raising and
    // activating it.
    if (m_window->windowState() == Qt::WindowMinimized)
        m_window->setWindowState(Qt::WindowNoState);
    m_window->raise();
    m_window->requestActivate();
    refresh();
}

void DesktopIntegration::toggleWindow() {
    if (m_window && m_window->isVisible())
        m_window->hide();
    else
        showWindow();
    refresh();
}

bool DesktopIntegration::eventFilter(QObject* watched, QEvent* event) {
    // Only a Close of the window is intercepted, and only while the tray icon is visible; every
    // other event passes on.
    if (watched != m_window || event->type() != QEvent::Close || !m_tray || !m_tray->isVisible())
        return QObject::eventFilter(watched, event);
    // Ignoring the event keeps the window from closing; it is hidden instead, and returning true
    // stops any further handling.
    event->ignore();
    m_window->hide();
    // Once ever, and only for a user who wants notifications at all.
    if (Pref::isOpen() && ConnectionNotices::enabled() && !Pref::readBool(trayHintKey, false)) {
        Pref::box()->putBool(trayHintKey, true);
        DesktopNotifications::show(DesktopTexts::text(QStringLiteral("notify_in_tray_title")),
                                   DesktopTexts::text(QStringLiteral("notify_in_tray_body")));
    }
    return true;
}
