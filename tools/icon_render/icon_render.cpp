// Renders an SVG into the PNG files of an icon theme: icon_render SOURCE.svg OUTPUT_DIR NAME SIZE...
// writes OUTPUT_DIR/SIZExSIZE/apps/NAME.png for each size.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // At least one size must follow the source, the output directory and the name; otherwise usage
    // is printed and the exit code is 2.
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: icon_render SOURCE.svg OUTPUT_DIR NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "icon_render: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const QString& sizeText : args.mid(4)) {
        const int size = sizeText.toInt();
        // A size that does not parse or is not positive stops the run with 2, after the earlier
        // sizes have already been written.
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The image starts transparent, so areas the SVG leaves unpainted stay see-through in the
        // PNG.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // Painting must be finished before the image is saved.
        painter.end();
        // For directory out and size 48 this gives out/48x48/apps. mkpath creates any missing
        // parents, and a failure to create the directory or save the file exits with 1.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        if (!QDir().mkpath(dir) || !image.save(dir + QLatin1Char('/') + args.at(3) + QStringLiteral(".png")))
            return 1;
    }
    return 0;
}
