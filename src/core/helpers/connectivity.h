#pragma once

#include <QCoroTask>

#include <memory>

// Whether the system has any network connection. The platform layer implements it and installs
// one at start-up.
class Connectivity {
public:
    virtual ~Connectivity() = default;
    // False only when the system plainly reports the machine offline.
    virtual QCoro::Task<bool> isOnline() = 0;

    static Connectivity* current();
    static void install(std::unique_ptr<Connectivity> connectivity);
};

// The installed connectivity's answer; true when none is installed (nothing says offline).
QCoro::Task<bool> hasNetworkConnection();
