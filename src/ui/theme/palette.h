#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

// The brand gold: the themes' primary colour, also used directly by several components.
inline constexpr QRgb kBrandGold = 0xFFD6A21E;

// The named colours of one appearance.
struct Palette {
    QColor background;    // page background
    QColor secondary;     // card and bar surface
    QColor tertiary;      // borders, dividers, inactive fills
    QColor hairline;      // thin separators
    QColor textPrimary;   // main text
    QColor textSecondary; // secondary text, unselected icons
    QColor accent;        // selected items, highlights
    QColor success;       // connected state
    QColor warning;       // connection in progress

    static const Palette& light();
    static const Palette& dark();
    static const Palette& of(bool dark) { return dark ? Palette::dark() : light(); }
};

// One soft shadow: a colour, an offset and a blur radius (as a box shadow's blur radius).
struct Shadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
};

// `color` at `opacity` (× 0.6 in the dark theme), moved down by `dy`, blurred by `blurRadius`.
QList<Shadow> glow(const QColor& color, qreal blurRadius, qreal opacity, qreal dy, bool dark);
// The cards' two soft shadows in the light theme; none in the dark theme.
QList<Shadow> cardShadow(bool dark);
// `color` at `opacity` (0.12 by default), 0.06 more in the dark theme.
QColor tint(const QColor& color, bool dark, qreal opacity = 0.12);
