#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The sizes of the notice dialog and of the video box in its three layouts.
class NoticeGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static constexpr qreal sideMargin = 24;
    static constexpr qreal topMargin = 40;
    static constexpr qreal maxCardWidth = 420;
    static constexpr qreal maxHeightShare = 0.78;
    static constexpr qreal contentPadding = 16;

    // At most 420 wide, 24 from the window's sides.
    Q_INVOKABLE static qreal cardWidth(qreal windowWidth);
    // At most 78 % of the window's height, 40 from its top and bottom.
    Q_INVOKABLE static qreal cardMaxHeight(qreal windowHeight);
    // Side by side: 0.46 of the available width, 16:9 upright, no taller than 0.78 × window − 82.
    Q_INVOKABLE static QSizeF sideVideoSize(qreal availableWidth, qreal windowHeight);
    // Wrap-around: 0.42 × (available − 32) wide, 16:9 upright.
    Q_INVOKABLE static QSizeF wrapVideoSize(qreal availableWidth);
    // Room left right of the title for the close button.
    Q_INVOKABLE static qreal titleMargin(const QString& layout, bool hasVideo);
    // The top layout's video aspect: 16:9 until the real one is known, clamped to 0.75 … 2.4.
    Q_INVOKABLE static qreal videoAspect(qreal width, qreal height);
};
