/*
 * Paints a country's flag as an anti-aliased disc. The flag is read into a cache sized in device
 * pixels, scaled to cover the item and cropped to its centre. setCode clears the cache and a size
 * change rereads it, so ordinary repaints reuse the image.
 */
#include "round_flag.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QQuickWindow>

RoundFlag::RoundFlag(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RoundFlag::setCode(const QString& code) {
    if (code == m_code)
        return;
    m_code = code;
    m_cache = QImage();
    emit codeChanged();
    update();
}

QString RoundFlag::flagPath(const QString& code) {
    const QString path = QStringLiteral(":/flags/%1.svg").arg(code.trimmed().toLower());
    // A blank code, or one without a bundled file, falls back to xx.svg; " GB " maps to
    // :/flags/gb.svg.
    return !code.trimmed().isEmpty() && QFile::exists(path) ? path : QStringLiteral(":/flags/xx.svg");
}

void RoundFlag::paint(QPainter* painter) {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * dpr).toSize();
    if (pixels.isEmpty())
        return;
    if (m_cache.size() != pixels) {
        // Through the image plug-in, so that the SVG library loads with the first flag, not at start.
        QImageReader reader(flagPath(m_code));
        const QSize natural = reader.size().isValid() ? reader.size() : pixels;
        // A 100×100 flag for 60×40 pixels covers as 60×60, and the clip rect below keeps its rows
        // 10 to 50.
        const QSize covering = natural.scaled(pixels, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(covering);
        reader.setScaledClipRect(
            QRect(QPoint((covering.width() - pixels.width()) / 2, (covering.height() - pixels.height()) / 2),
                  pixels));
        m_cache = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // An unreadable file leaves a transparent image, which is not reread until the size or
        // code changes.
        if (m_cache.isNull()) {
            m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_cache.fill(Qt::transparent);
        }
    }
    // A textured ellipse keeps the edge anti-aliased, which a clip path would not.
    QBrush brush(m_cache);
    // The cache is in device pixels; this scale maps it back onto logical coordinates.
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawEllipse(boundingRect());
}
