/*
 * Paints one line of text with a horizontal gradient pen. relayout measures the text to set the
 * implicit size and the baseline, but only once the component is complete, and paint draws the
 * text at the ascent. One changed signal serves all four properties.
 */
#include "gradient_text.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

GradientText::GradientText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void GradientText::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void GradientText::setFont(const QFont& font) {
    if (font == m_font)
        return;
    m_font = font;
    relayout();
}

void GradientText::setStartColor(const QColor& color) {
    if (color == m_startColor)
        return;
    m_startColor = color;
    emit changed();
    update();
}

void GradientText::setEndColor(const QColor& color) {
    if (color == m_endColor)
        return;
    m_endColor = color;
    emit changed();
    update();
}

void GradientText::componentComplete() {
    QQuickPaintedItem::componentComplete();
    // Does the measuring that was deferred while QML set the properties.
    relayout();
}

void GradientText::relayout() {
    // Measured once the item is complete, not for each property QML sets before that.
    if (!isComponentComplete())
        return;
    const QFontMetricsF metrics(m_font);
    // The width is the advance rounded up. The height is ascent plus descent, without the line
    // gap.
    setImplicitWidth(std::ceil(metrics.horizontalAdvance(m_text)));
    setImplicitHeight(std::ceil(metrics.ascent() + metrics.descent()));
    setBaselineOffset(metrics.ascent());
    emit changed();
    update();
}

void GradientText::paint(QPainter* painter) {
    // The gradient spans the item's actual width, so a stretched item spreads the colours further
    // than the text.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(m_font);
    painter->setPen(QPen(QBrush(gradient), 1));
    // Drawing at the ascent puts the baseline where baselineOffset says it is.
    painter->drawText(QPointF(0, QFontMetricsF(m_font).ascent()), m_text);
}
