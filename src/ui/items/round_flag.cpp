#include "round_flag.h"

#include <QFile>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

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
    return !code.trimmed().isEmpty() && QFile::exists(path) ? path : QStringLiteral(":/flags/xx.svg");
}

void RoundFlag::paint(QPainter* painter) {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * dpr).toSize();
    if (pixels.isEmpty())
        return;
    if (m_cache.size() != pixels) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        QSvgRenderer svg(flagPath(m_code));
        svg.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
        QPainter p(&m_cache);
        svg.render(&p);
    }
    // A textured ellipse keeps the edge anti-aliased, which a clip path would not.
    QBrush brush(m_cache);
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawEllipse(boundingRect());
}
