#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The bundled fonts: Montserrat for text, with Noto Sans CJK SC for Chinese characters, and
// the outline icon font, whose glyphs are written as ligature names ("home", "vpn_lock").
class AppFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString chinese READ chinese CONSTANT)
    Q_PROPERTY(QString icons READ icons CONSTANT)

public:
    using QObject::QObject;

    // Registers the text fonts and makes Montserrat (falling back to Noto Sans CJK SC) the
    // application font, before the first window. The icon font comes with icons().
    static void load();
    // Only the faces the splash draws, for a faster first frame; load() must follow before any
    // other screen is built.
    static void loadSplashFaces();

    static QString text() { return QStringLiteral("Montserrat"); }
    static QString chinese() { return QStringLiteral("Noto Sans CJK SC"); }
    static QString icons();
};
