/*
 * Defines the two fixed palettes as statics built on first use, plus the shadow and tint helpers.
 * All of these express opacity through the colour's alpha.
 */
#include "palette.h"

const Palette& Palette::light() {
    // The values are in Palette field order, from background to warning.
    static const Palette palette{
        QColor::fromRgba(0xFFECEFF5), QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFDCE1EA),
        QColor::fromRgba(0xFFE6E9F0), QColor::fromRgba(0xFF141925), QColor::fromRgba(0xFF5E677A),
        QColor::fromRgba(0xFFA2750B), QColor::fromRgba(0xFF22A06B), QColor::fromRgba(0xFFE67E22),
    };
    return palette;
}

const Palette& Palette::dark() {
    static const Palette palette{
        QColor::fromRgba(0xFF101217), QColor::fromRgba(0xFF1A1D24), QColor::fromRgba(0xFF272B34),
        QColor::fromRgba(0xFF232730), QColor::fromRgba(0xFFF3F5F8), QColor::fromRgba(0xFF8E96A6),
        QColor::fromRgba(0xFFF2BF45), QColor::fromRgba(0xFF4CD38A), QColor::fromRgba(0xFFF5A524),
    };
    return palette;
}

// Opacity is clamped to 0–1 and replaces the colour's own alpha rather than multiplying it.
static QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return color;
}

QList<Shadow> glow(const QColor& color, qreal blurRadius, qreal opacity, qreal dy, bool dark) {
    // In the dark theme an opacity of 0.5 becomes an alpha of 0.3.
    return {Shadow{withOpacity(color, dark ? opacity * 0.6 : opacity), QPointF(0, dy), blurRadius}};
}

QList<Shadow> cardShadow(bool dark) {
    if (dark)
        return {};
    const QColor ink = QColor::fromRgba(0xFF1B2740);
    return {
        Shadow{withOpacity(ink, 0.06), QPointF(0, 1), 3},
        Shadow{withOpacity(ink, 0.09), QPointF(0, 8), 22},
    };
}

QColor tint(const QColor& color, bool dark, qreal opacity) {
    // The default 0.12 becomes 0.18 in the dark theme, and clamping caps any result at 1.
    return withOpacity(color, dark ? opacity + 0.06 : opacity);
}
