#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>

#include <algorithm>

// Times a window's frames from the start of each frame (its animations advanced) to the end of its
// rendering, and the gaps between frames. Meant for the basic render loop (QSG_RENDER_LOOP=basic),
// where a whole frame runs on the GUI thread, so that a frame's time is what the user waits for.
// (The end is taken before the swap: QML handlers of frameSwapped run before any other slot, and
// what they do belongs to the next frame.)
class FrameClock {
public:
    struct Summary {
        int frames = 0;
        int over33 = 0;          // frames that took over 33 ms
        double longestMs = 0;    // the longest frame
        double longestGapMs = 0; // the longest time between two frames
        int gapsOver33 = 0;      // times between two frames over 33 ms
    };

    explicit FrameClock(QQuickWindow& window) {
        m_clock.start();
        m_connections[0] = QObject::connect(&window, &QQuickWindow::afterAnimating,
                                            [this] { m_frameStart = m_clock.nsecsElapsed(); });
        m_connections[1] = QObject::connect(&window, &QQuickWindow::afterRendering, [this] { rendered(); });
    }
    ~FrameClock() {
        for (const auto& connection : m_connections)
            QObject::disconnect(connection);
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // Forgets what was measured; the clock starts again.
    void restart() {
        m_summary = {};
        m_firstSwapNs = m_lastSwapNs = m_frameStart = -1;
        m_clock.restart();
    }
    int count() const { return m_summary.frames; }
    // Milliseconds from the start (or restart) to the first frame; -1 before it.
    double firstFrameMs() const { return m_firstSwapNs < 0 ? -1 : m_firstSwapNs / 1e6; }
    Summary summary() const { return m_summary; }

private:
    void rendered() {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_firstSwapNs < 0)
            m_firstSwapNs = now;
        if (m_frameStart >= 0) {
            const double ms = (now - m_frameStart) / 1e6;
            ++m_summary.frames;
            m_summary.over33 += ms > 33 ? 1 : 0;
            m_summary.longestMs = std::max(m_summary.longestMs, ms);
        }
        if (m_lastSwapNs >= 0) {
            const double gap = (now - m_lastSwapNs) / 1e6;
            m_summary.longestGapMs = std::max(m_summary.longestGapMs, gap);
            m_summary.gapsOver33 += gap > 33 ? 1 : 0;
        }
        m_lastSwapNs = now;
        m_frameStart = -1;
    }

    QElapsedTimer m_clock;
    QMetaObject::Connection m_connections[2];
    Summary m_summary;
    qint64 m_firstSwapNs = -1;
    qint64 m_lastSwapNs = -1;
    qint64 m_frameStart = -1;
};
