/*
 * Formats durations and byte counts as display text through translation keys and fixed units.
 */
#include "usage_text.h"

#include "helpers/translations.h"

namespace UsageText {

QString duration(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    // C++ keeps the dividend's sign in %. For -60 seconds: hours 0, rest -60 becomes 3540, so 59
    // minutes are shown.
    qint64 rest = seconds % 3600;
    if (rest < 0)
        rest += 3600;
    const QString minutes = QString::number(rest / 60);
    if (hours == 0)
        return AppTranslations::text(QStringLiteral("time_m"), {{QStringLiteral("m"), minutes}});
    return AppTranslations::text(QStringLiteral("time_hm"), {{QStringLiteral("h"), QString::number(hours)},
                                                             {QStringLiteral("m"), minutes}});
}

QString bytes(qint64 bytes) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    // Divides by 1024 until below 1024 or at TB. For example, 1536 gives "1.5 KB" and 500 gives
    // "500 B"; negative counts stay in B.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', unit == 0 ? 0 : 1),
                                       QLatin1String(units[unit]));
}

} // namespace UsageText
