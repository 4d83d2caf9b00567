/*
 * Region helpers for the server list: a fixed table of approximate centre coordinates per
 * two-letter code, a guess of the user's position from time zone and locale, a great-circle
 * distance, the choice of a nearest region, a display order, and display names. nearestRegion ties
 * these together: it filters the region counts, guesses the user's position and sorts the regions
 * by distance. Names come from the Chinese table when the language is "zh", else from a short
 * English table, else from the first word of the caller's text.
 */
#include "country.h"

#include "translations.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Degrees; south latitudes and west longitudes are negative.
struct RegionPoint {
    const char* code;
    double lat;
    double lng;
};

constexpr RegionPoint kCoordinates[] = {
    {"JP", 36.2, 138.3},  {"KR", 36.5, 127.8},  {"CN", 35.0, 103.0},  {"HK", 22.3, 114.2},
    {"TW", 23.7, 121.0},  {"SG", 1.35, 103.8},  {"TH", 15.0, 101.0},  {"VN", 16.0, 107.0},
    {"MY", 4.2, 102.0},   {"ID", -2.5, 118.0},  {"PH", 12.9, 121.8},  {"MM", 21.9, 95.9},
    {"IN", 21.0, 78.0},   {"PK", 30.4, 69.3},   {"RU", 55.8, 37.6},   {"KZ", 48.0, 67.0},
    {"TM", 39.0, 59.6},   {"TR", 39.0, 35.2},   {"SA", 24.0, 45.0},   {"AE", 24.0, 54.0},
    {"IL", 31.0, 35.0},   {"EG", 26.8, 30.8},   {"ZA", -29.0, 24.0},  {"AU", -25.3, 133.8},
    {"NZ", -41.0, 174.0}, {"GB", 54.0, -2.0},   {"UK", 54.0, -2.0},   {"IE", 53.4, -8.2},
    {"FR", 46.6, 2.2},    {"DE", 51.2, 10.4},   {"NL", 52.1, 5.3},    {"BE", 50.5, 4.5},
    {"CH", 46.8, 8.2},    {"AT", 47.5, 14.5},   {"IT", 42.8, 12.5},   {"ES", 40.4, -3.7},
    {"PT", 39.5, -8.0},   {"SE", 62.0, 15.0},   {"NO", 61.0, 8.0},    {"FI", 64.0, 26.0},
    {"DK", 56.0, 10.0},   {"PL", 52.0, 19.0},   {"CZ", 49.8, 15.5},   {"HU", 47.2, 19.5},
    {"RO", 45.9, 24.9},   {"BG", 42.7, 25.5},   {"GR", 39.0, 22.0},   {"UA", 49.0, 32.0},
    {"BY", 53.7, 27.9},   {"US", 39.0, -98.0},  {"CA", 56.0, -106.0}, {"MX", 23.6, -102.5},
    {"BR", -10.0, -55.0}, {"AR", -34.0, -64.0},
};
// Ties the table to 54 rows, so adding or dropping a row without updating the count stops the
// build.
static_assert(std::size(kCoordinates) == 54);

// Built on first use. Keys are upper-case codes, and "GB" and "UK" both give the same name.
const QHash<QString, QString>& chineseNames() {
    static const QHash<QString, QString> names = {
        {"JP", "日本"},       {"US", "美国"},       {"GB", "英国"},       {"UK", "英国"},
        {"SG", "新加坡"},     {"HK", "香港"},       {"TW", "台湾"},       {"KR", "韩国"},
        {"DE", "德国"},       {"FR", "法国"},       {"AU", "澳大利亚"},   {"CA", "加拿大"},
        {"NL", "荷兰"},       {"IN", "印度"},       {"BR", "巴西"},       {"RU", "俄罗斯"},
        {"IT", "意大利"},     {"ES", "西班牙"},     {"SE", "瑞典"},       {"CH", "瑞士"},
        {"NO", "挪威"},       {"DK", "丹麦"},       {"FI", "芬兰"},       {"TR", "土耳其"},
        {"TH", "泰国"},       {"MY", "马来西亚"},   {"PH", "菲律宾"},     {"VN", "越南"},
        {"ID", "印度尼西亚"}, {"CN", "中国"},       {"MX", "墨西哥"},     {"AR", "阿根廷"},
        {"ZA", "南非"},       {"SA", "沙特阿拉伯"}, {"AE", "阿联酋"},     {"PL", "波兰"},
        {"PT", "葡萄牙"},     {"CZ", "捷克"},       {"AT", "奥地利"},     {"BE", "比利时"},
        {"GR", "希腊"},       {"RO", "罗马尼亚"},   {"UA", "乌克兰"},     {"IL", "以色列"},
        {"NZ", "新西兰"},     {"PK", "巴基斯坦"},   {"EG", "埃及"},       {"TM", "土库曼斯坦"},
        {"BY", "白俄罗斯"},   {"MM", "缅甸"},       {"KZ", "哈萨克斯坦"}, {"HU", "匈牙利"},
        {"BG", "保加利亚"},   {"IE", "爱尔兰"},
    };
    return names;
}

// A short list of English names. Any code not in it falls back to the caller's countryNames text
// in countryDisplayName.
const QHash<QString, QString>& englishNames() {
    static const QHash<QString, QString> names = {
        {"US", "United States"},        {"GB", "United Kingdom"}, {"UK", "United Kingdom"},
        {"AE", "United Arab Emirates"}, {"HK", "Hong Kong"},      {"KR", "South Korea"},
        {"ZA", "South Africa"},         {"NZ", "New Zealand"},    {"SA", "Saudi Arabia"},
        {"CZ", "Czech Republic"},
    };
    return names;
}

// These codes make a server a China node whatever its isChina flag says.
const QStringList kChinaNodeCodes = {QStringLiteral("CN"), QStringLiteral("HK")};
// JP ranks first and US second; every other code ranks after both, with priority 2.
const QStringList kPriority = {QStringLiteral("JP"), QStringLiteral("US")};

// A linear scan: the first entry for a code wins, and a missing code counts as 0.
int countOf(const RegionCounts& counts, const QString& code) {
    for (const auto& [c, n] : counts) {
        if (c == code)
            return n;
    }
    return 0;
}

} // namespace

std::optional<LatLng> regionCoordinates(const QString& code) {
    for (const RegionPoint& point : kCoordinates) {
        // The comparison is case-sensitive, so "jp" finds nothing.
        if (code == QLatin1String(point.code))
            return LatLng{point.lat, point.lng};
    }
    return std::nullopt;
}

int systemUtcOffsetMinutes() {
    // offsetFromUtc is in seconds; for example, UTC+8 gives 480. Reading the current date time
    // makes daylight saving count.
    return QDateTime::currentDateTime().offsetFromUtc() / 60;
}

QString systemLocaleName() {
    // The first non-empty variable of LC_ALL, LC_MESSAGES and LANG wins, otherwise Qt's system
    // locale name is used.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QLocale::system().name();
}

LatLng _userLatLng(std::optional<int> utcOffsetMinutes, std::optional<QString> localeName) {
    // Longitude is guessed from the time zone at 15 degrees per hour; for example, +540 minutes
    // gives 135.
    const int offset = utcOffsetMinutes.value_or(systemUtcOffsetMinutes());
    const double tzLng = offset / 60.0 * 15.0;
    // The encoding after "." is dropped; for example, "ja_JP.UTF-8" becomes "ja_JP" and splits
    // into ["ja", "JP"].
    const QString locale = localeName.value_or(systemLocaleName()).section(QLatin1Char('.'), 0, 0);
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    const QStringList pieces = locale.split(separators);
    if (pieces.size() >= 2) {
        if (const auto table = regionCoordinates(pieces.last().toUpper())) {
            // The locale's region is trusted only when its centre lies within 45 degrees of
            // longitude of the time-zone guess, measured the short way round. JP at 138.3 against
            // 135 gives 3.3 and passes. "en_US" at UTC+8 gives |-98 - 120| = 218, then min(218,
            // 142) = 142, and fails.
            double d = std::fmod(std::abs(table->lng - tzLng), 360.0);
            d = std::min(d, 360.0 - d);
            if (d <= 45.0)
                return *table;
        }
    }
    // Without a trusted locale region, latitude 30 is a fixed guess; for example, UTC-5 gives (30,
    // -75).
    return LatLng{30.0, tzLng};
}

double _distanceKm(LatLng from, LatLng to) {
    constexpr double toRadians = 3.141592653589793 / 180.0;
    const double dLat = (to.lat - from.lat) * toRadians;
    const double dLng = (to.lng - from.lng) * toRadians;
    const double h = std::pow(std::sin(dLat / 2), 2) + std::cos(from.lat * toRadians) *
                                                           std::cos(to.lat * toRadians) *
                                                           std::pow(std::sin(dLng / 2), 2);
    // The haversine formula with an Earth diameter of 12742 km; identical points give 0.
    return 12742.0 * std::asin(std::sqrt(h));
}

std::optional<QString> nearestRegion(const RegionCounts& counts) {
    if (counts.isEmpty())
        return std::nullopt;
    // Any JP server ends the search at once, whatever the distance.
    if (countOf(counts, QStringLiteral("JP")) > 0)
        return QStringLiteral("JP");

    RegionCounts candidates;
    for (const auto& entry : counts) {
        // Regions with at least 3 servers are preferred; when none has that many, all regions
        // compete.
        if (entry.second >= 3)
            candidates.append(entry);
    }
    if (candidates.isEmpty())
        candidates = counts;

    const LatLng user = _userLatLng();
    auto distance = [&user](const QString& code) {
        const auto point = regionCoordinates(code);
        // Codes without coordinates get infinite distance and sort last. The lookup is
        // case-sensitive.
        return point ? _distanceKm(user, *point) : std::numeric_limits<double>::infinity();
    };
    // Stable: a tie in distance and count keeps map order.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        const double da = distance(a.first);
        const double db = distance(b.first);
        if (da != db)
            return da < db;
        // At equal distance, more servers wins; GB and UK share coordinates, so whichever has more
        // servers comes first.
        return a.second > b.second;
    });
    // Never empty here: candidates is either the filtered list or counts, and counts was checked
    // above.
    return candidates.first().first;
}

QStringList sortRegions(const RegionCounts& counts) {
    RegionCounts sorted = counts;
    auto priority = [](const QString& code) {
        // Priority is case-insensitive, unlike the coordinate lookup.
        const qsizetype index = kPriority.indexOf(code.toUpper());
        return index < 0 ? 2 : int(index);
    };
    // Sorts by priority, then by count descending, then by code ascending. Example: {FR:5, US:1,
    // DE:5, JP:2} gives JP, US, DE, FR.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
        const int pa = priority(a.first);
        const int pb = priority(b.first);
        if (pa != pb)
            return pa < pb;
        if (a.second != b.second)
            return a.second > b.second;
        return a.first < b.first;
    });
    QStringList codes;
    for (const auto& entry : sorted)
        codes << entry.first;
    return codes;
}

bool isChinaNode(const Vpn& vpn) {
    // Either the server's flag or a CN or HK code, in any case.
    return vpn.isChina || kChinaNodeCodes.contains(vpn.countryCode.toUpper());
}

QString countryDisplayName(const QString& code, const QString& countryNames) {
    const QString upper = code.toUpper();
    // Chinese names are used only when the current language code is "zh" and the code has an
    // entry.
    if (AppTranslations::currentLanguageCode() == QLatin1String("zh") && chineseNames().contains(upper))
        return chineseNames().value(upper);
    if (englishNames().contains(upper))
        return englishNames().value(upper);
    // The fallback is countryNames up to its first space; for example, "Brazil Brasil" gives
    // "Brazil", and an empty string stays empty.
    return countryNames.section(QLatin1Char(' '), 0, 0);
}
