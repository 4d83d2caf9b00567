/*
 * Rejects an empty list and clamps the start index into range, so index 9 on three URLs opens at
 * 2.
 */
#include "gallery.h"

#include <algorithm>

void Gallery::open(const QStringList& urls, int index, const QRectF& from) {
    if (urls.isEmpty())
        return;
    emit openRequested(urls, std::clamp(index, 0, static_cast<int>(urls.size()) - 1), from);
}

QString Gallery::heroTag(const QString& url, int index) {
    return QStringLiteral("gallery_") + QString::number(index) + u'_' + url;
}
