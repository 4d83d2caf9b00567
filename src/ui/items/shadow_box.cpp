/*
 * Renders a list of soft shadows of one rounded rectangle in software. Setting the shadows
 * recomputes the margin by which the item exceeds the shape. For each shadow, paint() draws the
 * offset shape into an 8-bit mask, sometimes at reduced resolution, and blurs it with three pairs
 * of box blurs that approximate a Gaussian. It then tints the mask with the shadow's colour and
 * stretches it over the item; only the shadows are drawn, never the shape.
 */
#include "shadow_box.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The Gaussian sigma of a box shadow's blur radius (the usual 1/sqrt(3) rule).
qreal sigmaOf(qreal blurRadius) {
    // A blur radius of 12 gives 12 × 0.57735 + 0.5 ≈ 7.43; zero or a negative radius gives no
    // blur.
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// Widths of three box blurs that together approximate a Gaussian of `sigma`.
std::array<int, 3> boxWidths(qreal sigma) {
    // For sigma 3.71 the ideal width is about 7.49, so lower is 7 and upper is 9; m rounds to 2,
    // and the widths are 7, 7, 9.
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    // Box widths stay odd so that each box has a centre pixel.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m =
        std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[i] = i < m ? lower : upper;
    return widths;
}

// One running-sum box blur pass of half-width `r` along rows (or columns) of an 8-bit image.
void boxBlur(QImage& image, int r, bool horizontal) {
    if (r <= 0)
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    const qsizetype lineStep = horizontal ? stride : 1;
    const qsizetype pixelStep = horizontal ? 1 : stride;
    const int span = 2 * r + 1;
    // The line is copied first because the pass writes its results back into the pixels it reads.
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        uchar* start = bits + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[i] = start[i * pixelStep];
        int sum = 0;
        // The window starts as pixels 0 … r; pixels beyond either end count as 0.
        for (int i = 0; i <= std::min(r, length - 1); ++i)
            sum += line[i];
        for (int i = 0; i < length; ++i) {
            // Adding span / 2 rounds the average to the nearest value.
            start[i * pixelStep] = uchar((sum + span / 2) / span);
            const int out = i - r;
            const int in = i + r + 1;
            sum += (in < length ? line[in] : 0) - (out >= 0 ? line[out] : 0);
        }
    }
}

void gaussianBlur(QImage& alpha, qreal sigma) {
    for (int width : boxWidths(sigma)) {
        boxBlur(alpha, (width - 1) / 2, true);
        boxBlur(alpha, (width - 1) / 2, false);
    }
}

} // namespace

ShadowBox::ShadowBox(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ShadowBox::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void ShadowBox::setShadows(const QVariantList& shadows) {
    if (shadows == m_shadows)
        return;
    m_shadows = shadows;
    qreal margin = 0;
    for (const QVariant& entry : shadows) {
        const QVariantMap shadow = entry.toMap();
        const qreal reach = 3 * sigmaOf(shadow.value(QStringLiteral("blurRadius")).toReal()) +
                            std::max(std::abs(shadow.value(QStringLiteral("offsetX")).toReal()),
                                     std::abs(shadow.value(QStringLiteral("offsetY")).toReal()));
        // The reach is 3 sigma plus the larger offset: blur radius 12 with offset (0, 4) gives
        // 22.3 + 4, rounded up to 27.
        margin = std::max(margin, std::ceil(reach));
    }
    m_margin = margin;
    emit shadowsChanged();
    update();
}

void ShadowBox::paint(QPainter* painter) {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The shape is the item minus the margin on each side; an item no larger than twice the margin
    // draws nothing.
    const QRectF shape(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin);
    if (shape.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QVariant& entry : m_shadows) {
        const QVariantMap shadow = entry.toMap();
        const QColor color = shadow.value(QStringLiteral("color")).value<QColor>();
        const QPointF offset(shadow.value(QStringLiteral("offsetX")).toReal(),
                             shadow.value(QStringLiteral("offsetY")).toReal());
        const qreal sigma = sigmaOf(shadow.value(QStringLiteral("blurRadius")).toReal()) * dpr;
        // A wide blur loses nothing at a lower resolution, and costs far less there.
        const qreal scale = dpr / std::clamp(std::floor(sigma / 3), 1.0, 4.0);
        const QSize pixels = (size() * scale).toSize();
        if (pixels.isEmpty())
            continue;

        QImage alpha(pixels, QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter mask(&alpha);
            mask.setRenderHint(QPainter::Antialiasing);
            mask.scale(scale, scale);
            mask.setPen(Qt::NoPen);
            mask.setBrush(Qt::black);
            mask.drawRoundedRect(shape.translated(offset), m_radius, m_radius);
        }
        // The blur runs in the mask's own pixels: 14.9 × 0.5 / 2 ≈ 3.7.
        gaussianBlur(alpha, sigma * scale / dpr);

        QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
        tinted.fill(color);
        {
            QPainter p(&tinted);
            // DestinationIn keeps the colour only where the blurred mask has alpha.
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, alpha);
        }
        painter->drawImage(QRectF(QPointF(0, 0), size()), tinted);
    }
}
