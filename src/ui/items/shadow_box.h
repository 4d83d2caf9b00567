#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Soft box shadows of a rounded rectangle, drawn in software so that they also render without
// OpenGL. The shadows spill over the shape, so the item is larger than the shape by `margin`
// on every side:
//
//   ShadowBox { x: -margin; y: -margin; width: card.width + 2 * margin; height: card.height + 2 * margin
//               radius: 16; shadows: AppTheme.cardShadow }
class ShadowBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // [{color, offsetX, offsetY, blurRadius}], as AppTheme.cardShadow and AppTheme.glow give them.
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY shadowsChanged)
    Q_PROPERTY(qreal margin READ margin NOTIFY shadowsChanged)

public:
    explicit ShadowBox(QQuickItem* parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QVariantList shadows() const { return m_shadows; }
    void setShadows(const QVariantList& shadows);
    qreal margin() const { return m_margin; }

    void paint(QPainter* painter) override;

signals:
    void radiusChanged();
    void shadowsChanged();

private:
    qreal m_radius = 0;
    QVariantList m_shadows;
    qreal m_margin = 0;
};
