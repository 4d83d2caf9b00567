/*
 * Builds the light and dark ThemeData once each, on first use, from seven arguments per
 * appearance. _build fills in the rest: brand gold for primary and progress, and colour-scheme
 * values chosen by the dark flag alone.
 */
#include "theme_data.h"

#include "palette.h"

ThemeData ThemeData::_build(const QColor& background, bool dark, const QColor& divider, bool lightStatusIcons,
                            const QColor& secondaryIcon, const QColor& surface, const QColor& foreground) {
    ThemeData theme;
    // lightStatusIcons is a separate argument and does not follow `dark`.
    theme.isDark = dark;
    theme.fontFamily = QStringLiteral("Montserrat");
    theme.primary = QColor::fromRgba(kBrandGold);
    theme.background = background;
    theme.surface = surface;
    theme.divider = divider;
    theme.foreground = foreground;
    theme.secondaryIcon = secondaryIcon;
    theme.lightStatusIcons = lightStatusIcons;
    theme.progress = QColor::fromRgba(kBrandGold);
    theme.onPrimary = dark ? Qt::black : Qt::white;
    theme.onSecondary = Qt::black;
    theme.error = QColor::fromRgba(dark ? 0xFFCF6679 : 0xFFB00020);
    theme.onError = dark ? Qt::black : Qt::white;
    theme.onSurface = dark ? Qt::white : Qt::black;
    theme.schemeBackground = dark ? QColor::fromRgba(0xFF121212) : QColor(Qt::white);
    theme.onBackground = dark ? Qt::white : Qt::black;
    return theme;
}

const ThemeData& ThemeData::light() {
    // Arguments are in _build's order. The colours repeat Palette::light's background, tertiary,
    // textSecondary, secondary and textPrimary as separate literals, so a palette change must be
    // repeated here.
    static const ThemeData theme =
        _build(QColor::fromRgba(0xFFECEFF5), false, QColor::fromRgba(0xFFDCE1EA), false,
               QColor::fromRgba(0xFF5E677A), Qt::white, QColor::fromRgba(0xFF141925));
    return theme;
}

const ThemeData& ThemeData::dark() {
    // Likewise repeats Palette::dark's background, tertiary, textSecondary, secondary and
    // textPrimary.
    static const ThemeData theme =
        _build(QColor::fromRgba(0xFF101217), true, QColor::fromRgba(0xFF272B34), true,
               QColor::fromRgba(0xFF8E96A6), QColor::fromRgba(0xFF1A1D24), QColor::fromRgba(0xFFF3F5F8));
    return theme;
}
