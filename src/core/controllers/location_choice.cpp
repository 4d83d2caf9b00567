#include "location_choice.h"

#include "controllers/home_controller.h"
#include "controllers/main_controller.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

namespace LocationChoice {

namespace {

// A pause that never ends early: coarse timers may fire up to 5 % before their time.
QCoro::Task<> pause(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace

QCoro::Task<> selectServer(HomeController* home, MainController* main, Vpn vpn) {
    QPointer<HomeController> controller(home);
    if (!controller)
        co_return;
    controller->setSelectedVpn(vpn);
    if (main)
        main->changeTab(0);
    if (controller->vpnState() == VpnStage::connected) {
        co_await pause(connectedToggleDelay);
        if (!controller)
            co_return;
    }
    controller->connectToVpn(vpn);
}

QCoro::Task<> selectPsiphonRegion(HomeController* home, MainController* main, QString code) {
    QPointer<HomeController> controller(home);
    if (!controller)
        co_return;
    controller->setPsiphonRegion(code);
    if (main)
        main->changeTab(0);
    if (controller->vpnState() != VpnStage::disconnected) {
        controller->disConnect();
        co_await pause(regionSwitchPause);
        if (!controller)
            co_return;
    }
    controller->connectToVpn(controller->vpn());
}

} // namespace LocationChoice
