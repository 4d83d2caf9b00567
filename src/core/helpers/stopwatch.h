#pragma once

#include <QElapsedTimer>

#include <chrono>

// Measures time while running; once stopped it keeps the time measured so far.
class Stopwatch {
public:
    void resetAndStart() {
        _stoppedAt = std::chrono::milliseconds::zero();
        _running.start();
    }
    void stop() {
        _stoppedAt = elapsed();
        _running.invalidate();
    }
    bool isRunning() const { return _running.isValid(); }
    std::chrono::milliseconds elapsed() const {
        return isRunning() ? std::chrono::milliseconds(_running.elapsed()) : _stoppedAt;
    }

private:
    QElapsedTimer _running;
    std::chrono::milliseconds _stoppedAt = std::chrono::milliseconds::zero();
};
