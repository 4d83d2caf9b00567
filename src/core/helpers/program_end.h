#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>

// Work that outlives the object that started it (the stop of a tunnel, a pause before a
// reconnect) ends with the program instead: its waits end when the application object goes.

// An object that is destroyed at the start of the application object's destruction (its first
// clean-up routine, while the event loop's machinery still exists); null before an application
// object exists and after it has gone. Wait on its `destroyed` with waitForSignal.
QObject* programEnd();

// Waits `duration` (never less); false when the program ended first: the caller then returns
// at once.
QCoro::Task<bool> pauseFor(std::chrono::milliseconds duration);
