#pragma once

#include <QCoroTask>

// Whether the system has any network connection. The system's network information is a hint:
// the answer is false only when it plainly reports the machine offline.
QCoro::Task<bool> hasNetworkConnection();
