#pragma once

#include <QCoroTask>

// Reports of the signed-in user's connection to the service. Each runs on its own and carries the
// stored token, so it survives the screen or controller that started it; signed out, nothing is sent.
namespace UsageReports {

// "save-data": the stored totals of connection time and data usage.
QCoro::Task<> storeDataUsage();
// "user-active": whether a connection is up.
QCoro::Task<> updateUserStatus(bool active);

} // namespace UsageReports
