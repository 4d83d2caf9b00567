#pragma once

#include <QString>

// Watches the byte counters of a connected tunnel: when the received counter has not moved for
// `quietLimitMs` while the sent counter has, no data is coming back. One comparison per report
// while data flows.
class NoDataWatch {
public:
    static constexpr qint64 quietLimitMs = 20000;

    // A new connected stretch: forgets the counters; false again.
    void restart();
    // A byte-count report at `nowMs` (any monotonic clock). True when `noDataComingBack` changed.
    bool onCounters(const QString& received, const QString& sent, qint64 nowMs);

    bool noDataComingBack() const { return m_stalled; }
    // Whether the received counter moved since the latest restart.
    bool dataCameBack() const { return m_dataCameBack; }

private:
    bool m_started = false;
    QString m_received;
    QString m_sentAtLastReceive;
    qint64 m_receivedAtMs = 0;
    bool m_stalled = false;
    bool m_dataCameBack = false;
};
