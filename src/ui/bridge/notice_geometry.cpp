/*
 * Computes the notice dialog's card and video sizes from the window and available widths.
 */
#include "notice_geometry.h"

#include <algorithm>

qreal NoticeGeometry::cardWidth(qreal windowWidth) {
    // A window 400 wide gives min(420, 352) = 352; a window narrower than 48 gives 0.
    return std::max<qreal>(0, std::min(maxCardWidth, windowWidth - 2 * sideMargin));
}

qreal NoticeGeometry::cardMaxHeight(qreal windowHeight) {
    return std::max<qreal>(0, std::min(maxHeightShare * windowHeight, windowHeight - 2 * topMargin));
}

QSizeF NoticeGeometry::sideVideoSize(qreal availableWidth, qreal windowHeight) {
    const qreal width = 0.46 * availableWidth;
    // With 300 available in a window 600 high, the width is 138 and the height is min(245.3, 386)
    // = 245.3.
    return {width, std::max<qreal>(0, std::min(16.0 / 9.0 * width, maxHeightShare * windowHeight - 82))};
}

QSizeF NoticeGeometry::wrapVideoSize(qreal availableWidth) {
    const qreal width = std::max<qreal>(0, 0.42 * (availableWidth - 32));
    return {width, 16.0 / 9.0 * width};
}

qreal NoticeGeometry::titleMargin(const QString& layout, bool hasVideo) {
    if (layout == QLatin1String("side"))
        return 26;
    return hasVideo ? 0 : 28;
}

qreal NoticeGeometry::videoAspect(qreal width, qreal height) {
    const qreal aspect = width > 0 && height > 0 ? width / height : 16.0 / 9.0;
    // A 1080 by 1920 portrait video has an aspect of 0.5625 and is shown at 0.75.
    return std::clamp(aspect, 0.75, 2.4);
}
