/*
 * Keeps a short list of counter snapshots and derives rates from its oldest and newest entries.
 * The list is dropped whenever a counter falls.
 */
#include "traffic_meter.h"

#include "controllers/home_controller.h"

#include <cmath>

void TrafficMeter::add(qint64 byteIn, qint64 byteOut, qint64 atMs) {
    // A counter lower than the last one starts the list over with this sample.
    if (!m_samples.isEmpty() && (byteIn < m_samples.last().in || byteOut < m_samples.last().out))
        m_samples.clear();
    m_samples.append({byteIn, byteOut, atMs});
    // At least two samples always stay, even old ones. For example, at atMs 10000 a sample from
    // 6500 is dropped, provided more than two remain.
    while (m_samples.size() > 2 && m_samples.first().atMs < atMs - windowMs)
        m_samples.removeFirst();
}

TrafficMeter::Rates TrafficMeter::rates(qint64 nowMs) const {
    if (m_samples.size() < 2 || nowMs - m_samples.last().atMs > staleMs)
        return {};
    const Sample& oldest = m_samples.first();
    const Sample& newest = m_samples.last();
    const qint64 span = newest.atMs - oldest.atMs;
    if (span < minimumSpanMs)
        return {};
    // Rounds to whole bytes per second, so 3000 bytes over 1500 ms gives 2000.
    auto perSecond = [span](qint64 bytes) {
        return qint64(std::llround(double(bytes) * 1000.0 / double(span)));
    };
    return {perSecond(newest.in - oldest.in), perSecond(newest.out - oldest.out)};
}

qint64 TrafficMeter::parseCounter(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Negative values and unparsable text both become 0.
    return ok && value > 0 ? value : 0;
}

QString TrafficMeter::totalText(qint64 bytes) {
    QString text = HomeController::getFileSizeString(bytes);
    // Strips a trailing "/s" that the shared size formatter may add.
    if (text.endsWith(QLatin1String("/s")))
        text.chop(2);
    return text;
}
