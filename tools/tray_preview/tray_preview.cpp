// Draws the tray icon with its open menu and tooltip, and a desktop notification, from the same
// model and icons the program uses: tray_preview OUTPUT_DIR LANGUAGE (en or zh).
#include "tray_icons.h"

#include "helpers/desktop_texts.h"
#include "helpers/translations.h"
#include "helpers/tray_look.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

// A dark panel with three tray icons, ours on the right, the menu open beneath it.
QImage trayPicture(const TrayLook& look) {
    QMenu menu;
    menu.addAction(look.toggleText)->setEnabled(look.toggleEnabled);
    menu.addAction(look.serverText)->setEnabled(false);
    menu.addSeparator();
    menu.addAction(look.windowText);
    menu.addAction(look.quitText);
    menu.ensurePolished();
    menu.adjustSize();
    const QPixmap menuPixmap = menu.grab();

    const int panel = 32;
    const int width = std::max(menuPixmap.width() + 180, 460);
    QImage image(width, panel + menuPixmap.height() + 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xE9, 0xED, 0xF2));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width, panel), QColor(0x1F, 0x23, 0x2B));
    painter.setPen(QColor(0xE6, 0xE8, 0xEB));
    painter.drawText(QRect(width - 70, 0, 62, panel), Qt::AlignCenter, QStringLiteral("10:42"));
    const int iconX = width - 110;
    painter.drawImage(QPoint(iconX, 5), TrayIcons::image(look.icon, 22));
    painter.setOpacity(0.55);
    painter.setBrush(QColor(0xE6, 0xE8, 0xEB));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(iconX - 60, 10, 12, 12));
    painter.drawRoundedRect(QRect(iconX - 30, 9, 16, 14), 3, 3);
    painter.setOpacity(1);
    const int menuX = std::min(iconX, width - menuPixmap.width() - 8);
    painter.drawPixmap(menuX, panel + 2, menuPixmap);

    // The tooltip, as a tray host shows it on hover.
    QFont font = painter.font();
    const QStringList lines = look.tooltip.split(QLatin1Char('\n'));
    const QFontMetrics metrics(font);
    int tipWidth = 0;
    for (const QString& line : lines)
        tipWidth = std::max(tipWidth, metrics.horizontalAdvance(line));
    const QRect tip(12, panel + 12, tipWidth + 20, int(lines.size()) * metrics.height() + 14);
    painter.setBrush(QColor(0x20, 0x26, 0x33, 0xE6));
    painter.drawRoundedRect(tip, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(tip.adjusted(10, 7, -10, -7), Qt::AlignLeft | Qt::AlignTop, look.tooltip);
    return image;
}

// A notification bubble as desktop notification servers commonly draw one.
QImage notificationPicture(const QString& title, const QString& body) {
    QImage image(420, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xE9, 0xED, 0xF2));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(10, 10, 400, 90);
    painter.setPen(QColor(0xD0, 0xD5, 0xDD));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 12, 12);
    painter.drawImage(QRectF(26, 29, 52, 52), TrayIcons::image(TrayLook::Icon::Connected, 104));
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    painter.setFont(titleFont);
    painter.setPen(QColor(0x11, 0x18, 0x27));
    painter.drawText(QRectF(92, 28, 300, 22), Qt::AlignLeft | Qt::AlignVCenter, title);
    QFont bodyFont = painter.font();
    bodyFont.setBold(false);
    bodyFont.setPixelSize(13);
    painter.setFont(bodyFont);
    painter.setPen(QColor(0x4B, 0x55, 0x63));
    painter.drawText(QRectF(92, 52, 300, 36), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tray_preview OUTPUT_DIR en|zh\n");
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QDir out(args.at(1));
    const QString language = args.at(2);
    AppTranslations::setLocale(language);
    const TrayLook look = TrayLook::of(
        {QStringLiteral("connected"),
         language == QLatin1String("zh") ? QStringLiteral("日本, 东京") : QStringLiteral("Japan, Tokyo"), 754,
         false});
    const bool ok = trayPicture(look).save(out.filePath(QStringLiteral("tray-menu-%1.png").arg(language))) &&
                    notificationPicture(
                        DesktopTexts::text(QStringLiteral("notify_connected_title")),
                        DesktopTexts::text(QStringLiteral("notify_connected_body"),
                                           {{QStringLiteral("name"), language == QLatin1String("zh")
                                                                         ? QStringLiteral("日本, 东京")
                                                                         : QStringLiteral("Japan, Tokyo")}}))
                        .save(out.filePath(QStringLiteral("notification-%1.png").arg(language)));
    return ok ? 0 : 1;
}
