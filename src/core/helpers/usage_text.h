#pragma once

#include <QString>

// The mine screen's totals as text.
namespace UsageText {

// Hours and minutes ("time_hm"), or minutes alone below an hour ("time_m"); seconds are dropped.
QString duration(qint64 seconds);
// Bytes in B, KB, MB, GB or TB (1024 each): whole bytes, else one decimal ("1.5 KB").
QString bytes(qint64 bytes);

} // namespace UsageText
