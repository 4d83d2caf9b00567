/*
 * Two coroutines that act on a location tap through a HomeController. Each stores the choice
 * first, switches the main screen to tab 0, and only then, sometimes after a pause, runs the
 * controller's connect toggle. A QPointer guards the controller across each co_await, because the
 * controller may be destroyed while the task waits.
 */
#include "location_choice.h"

#include "controllers/home_controller.h"
#include "controllers/main_controller.h"
#include "helpers/program_end.h"

#include <QPointer>

namespace LocationChoice {

QCoro::Task<> selectServer(HomeController* home, MainController* main, Vpn vpn) {
    QPointer<HomeController> controller(home);
    if (!controller)
        co_return;
    controller->setSelectedVpn(vpn);
    if (main)
        main->changeTab(0);
    if (controller->vpnState() == VpnStage::connected) {
        // When pauseFor reports false, the task ends without toggling. The controller is checked
        // again because it may be gone after the wait.
        if (!co_await pauseFor(connectedToggleDelay) || !controller)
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
    // connectToVpn disconnects in any stage but "disconnected", so a running or starting tunnel is
    // stopped here first. It then gets regionSwitchPause before the toggle runs.
    if (controller->vpnState() != VpnStage::disconnected) {
        controller->disConnect();
        if (!co_await pauseFor(regionSwitchPause) || !controller)
            co_return;
    }
    controller->connectToVpn(controller->vpn());
}

} // namespace LocationChoice
