/*
 * Draws the tray icons from the logo resource on a transparent square of the given size, with the
 * logo scaled to fit and centred. The disconnected kind is greyed and made partly transparent; the
 * other kinds get a white-ringed badge circle in the bottom-right corner, green for connected and
 * amber otherwise. icon() bundles drawings at six sizes into one QIcon.
 */
#include "tray_icons.h"

#include <QImage>
#include <QPainter>

QImage TrayIcons::image(TrayLook::Icon kind, int size) {
    QImage logo(QStringLiteral(":/images/logo.png"));
    QImage result(size, size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage drawn = logo.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (kind == TrayLook::Icon::Disconnected)
        drawn = drawn.convertToFormat(QImage::Format_Grayscale8)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The greyed logo keeps the original's transparency.
    if (kind == TrayLook::Icon::Disconnected) {
        // Converting to Grayscale8 drops the alpha channel, so each pixel's alpha is rebuilt from
        // a second scaled copy of the colour logo at 70%: an opaque pixel (255) gets 255 * 7 / 10
        // = 178.
        const QImage alpha = logo.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32);
        QImage masked = drawn.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < masked.height(); ++y)
            for (int x = 0; x < masked.width(); ++x) {
                QColor c = masked.pixelColor(x, y);
                c.setAlpha(qAlpha(alpha.pixel(x, y)) * 7 / 10);
                masked.setPixelColor(x, y, c);
            }
        drawn = masked;
    }
    painter.drawImage(QPoint((size - drawn.width()) / 2, (size - drawn.height()) / 2), drawn);
    if (kind != TrayLook::Icon::Disconnected) {
        // At size 16 the badge square is 6.72 px wide with its corner at 9.28, 9.28, and the pen
        // is max(1, 16/24) = 1 px; at 48 the pen is 2 px.
        const qreal badge = size * 0.42;
        const QRectF circle(size - badge, size - badge, badge, badge);
        painter.setPen(QPen(Qt::white, std::max(1.0, size / 24.0)));
        painter.setBrush(kind == TrayLook::Icon::Connected ? QColor(0x22, 0xC5, 0x5E)
                                                           : QColor(0xF5, 0x9E, 0x0B));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    return result;
}

QIcon TrayIcons::icon(TrayLook::Icon kind) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image(kind, size)));
    return icon;
}
