#pragma once

#include <QElapsedTimer>

#include <chrono>

// Measures time while running; once stopped it keeps the time measured so far.
class Stopwatch {
public:
    void resetAndStart() {
        m_stoppedAt = std::chrono::milliseconds::zero();
        m_running.start();
    }
    void stop() {
        m_stoppedAt = elapsed();
        m_running.invalidate();
    }
    bool isRunning() const { return m_running.isValid(); }
    std::chrono::milliseconds elapsed() const {
        return isRunning() ? std::chrono::milliseconds(m_running.elapsed()) : m_stoppedAt;
    }

private:
    QElapsedTimer m_running;
    std::chrono::milliseconds m_stoppedAt = std::chrono::milliseconds::zero();
};
