#pragma once

#include "models/vpn.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

class HomeController;
class MainController;

// What a tap on a server or on a Psiphon egress region does: store the choice, show the connect
// tab and start the connection through the new choice.
namespace LocationChoice {

// While connected, the new server is selected at once and the running connection ends this much
// later (the controller's toggle disconnects in any stage but "disconnected").
inline constexpr std::chrono::milliseconds connectedToggleDelay{2000};
// Time the backend gets to tear a tunnel down before the reconnect through a new region.
inline constexpr std::chrono::milliseconds regionSwitchPause{600};

// Makes `vpn` the controller's selected server (which stores it), shows tab 0 and calls
// `connectToVpn(vpn)`: at once, or after connectedToggleDelay while the state is "connected".
// `main` may be null.
QCoro::Task<> selectServer(HomeController* home, MainController* main, Vpn vpn);

// Makes `code` the controller's Psiphon region ("" for automatic; the controller stores it and
// notifies its listeners), shows tab 0, stops a running connection and waits regionSwitchPause,
// then connects with the selected server. `main` may be null.
QCoro::Task<> selectPsiphonRegion(HomeController* home, MainController* main, QString code);

} // namespace LocationChoice
