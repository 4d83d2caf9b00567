#pragma once

#include <QList>
#include <QString>

// Turns the status snapshots' byte counters, which are totals of the running connection, into
// current rates: the growth per second over the snapshots of the last few seconds.
class TrafficMeter {
public:
    struct Rates {
        qint64 in = 0;  // bytes per second received
        qint64 out = 0; // bytes per second sent
        bool operator==(const Rates&) const = default;
    };

    // Only snapshots this recent take part in a rate.
    static constexpr qint64 windowMs = 3000;
    // Two snapshots closer than this tell nothing reliable yet.
    static constexpr qint64 minimumSpanMs = 400;
    // With no snapshot for this long the traffic counts as stopped.
    static constexpr qint64 staleMs = 2500;

    // A snapshot's counters at `atMs` (a monotonic clock). Counters that went down belong to a
    // new connection: the older snapshots are forgotten.
    void add(qint64 byteIn, qint64 byteOut, qint64 atMs);
    void clear() { m_samples.clear(); }
    // Zero until two snapshots at least minimumSpanMs apart exist, and once they are stale.
    Rates rates(qint64 nowMs) const;

    // A counter text as a number; absent or unreadable text counts as 0.
    static qint64 parseCounter(const QString& text);
    // A total in the units of HomeController::getFileSizeString, without "/s".
    static QString totalText(qint64 bytes);

private:
    struct Sample {
        qint64 in;
        qint64 out;
        qint64 atMs;
    };
    QList<Sample> m_samples;
};
