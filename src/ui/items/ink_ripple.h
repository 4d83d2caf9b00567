/*
 * Declares the ripple item. All five properties share the changed signal, and the numeric setters
 * go through assign, which signals and repaints only on a real change.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A tap's ink ripple: a disc growing from (centerX, centerY) with `progress` until it covers the
// item, clipped (anti-aliased) to the item's rounded rectangle.
class InkRipple : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal centerX READ centerX WRITE setCenterX NOTIFY changed)
    Q_PROPERTY(qreal centerY READ centerY WRITE setCenterY NOTIFY changed)
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY changed)

public:
    explicit InkRipple(QQuickItem* parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal value) { assign(m_radius, value); }
    QColor color() const { return m_color; }
    void setColor(const QColor& value);
    qreal centerX() const { return m_centerX; }
    void setCenterX(qreal value) { assign(m_centerX, value); }
    qreal centerY() const { return m_centerY; }
    void setCenterY(qreal value) { assign(m_centerY, value); }
    qreal progress() const { return m_progress; }
    void setProgress(qreal value) { assign(m_progress, value); }

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    void assign(qreal& field, qreal value);

    // The corner radius of the clipping rectangle. 0 gives sharp corners.
    qreal m_radius = 0;
    // Defaults to black with alpha 30 of 255, a faint shade.
    QColor m_color = QColor(0, 0, 0, 30);
    // The tap position in item coordinates. A point outside the item still works, because the
    // reach measures from the farther sides.
    qreal m_centerX = 0;
    qreal m_centerY = 0;
    // 0 draws nothing. 1 or more fills the whole shape.
    qreal m_progress = 0;
};
