/*
 * Compares a tunnel's counters as strings for equality. Any change in the received value restarts
 * the quiet period, and the stall flag is raised only once per stall.
 */
#include "no_data_watch.h"

// Assigning a fresh object puts every field back to its default.
void NoDataWatch::restart() {
    *this = NoDataWatch();
}

bool NoDataWatch::onCounters(const QString& received, const QString& sent, qint64 nowMs) {
    if (received != m_received || !m_started) {
        // The first report only starts the watch. dataCameBack turns true on a later change of the
        // received value.
        m_dataCameBack = m_dataCameBack || m_started;
        m_started = true;
        m_received = received;
        m_sentAtLastReceive = sent;
        m_receivedAtMs = nowMs;
        const bool changed = m_stalled;
        m_stalled = false;
        return changed;
    }
    // Example: received is unchanged since 0 ms and sent has moved; a report at 25000 sets the
    // stall and returns true, and the next one returns false.
    if (m_stalled || nowMs - m_receivedAtMs < quietLimitMs || sent == m_sentAtLastReceive)
        return false;
    m_stalled = true;
    return true;
}
