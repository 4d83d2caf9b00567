/*
 * Declares ThemeData, a value type read from QML. Each property maps straight onto a public field
 * and is CONSTANT, because a built instance never changes. Switching appearance replaces the whole
 * value that AppTheme.theme returns. Meaningful values come from _build and the two static
 * instances; a default-constructed one has invalid colours and an empty font family.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One application theme: what the frame, dialogs, sheets, bars and progress indicators take
// from the appearance. Built by ThemeData::_build from a handful of arguments.
class ThemeData {
    // A gadget has no signals and is copied by value into QML.
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    QML_UNCREATABLE("Read it from AppTheme.")
    Q_PROPERTY(bool isDark MEMBER isDark CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor iconColor MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor secondaryIcon MEMBER secondaryIcon CONSTANT)
    Q_PROPERTY(bool lightStatusIcons MEMBER lightStatusIcons CONSTANT)
    Q_PROPERTY(int appBarTitleSize MEMBER appBarTitleSize CONSTANT)
    Q_PROPERTY(int appBarTitleWeight MEMBER appBarTitleWeight CONSTANT)
    Q_PROPERTY(qreal dialogRadius MEMBER dialogRadius CONSTANT)
    Q_PROPERTY(qreal sheetRadius MEMBER sheetRadius CONSTANT)
    Q_PROPERTY(QColor progress MEMBER progress CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor schemeBackground MEMBER schemeBackground CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)

public:
    // Set from _build's `dark` argument.
    bool isDark = false;
    QString fontFamily;
    QColor primary;
    QColor background;
    QColor surface;
    QColor divider;
    QColor foreground;
    QColor secondaryIcon;
    bool lightStatusIcons = false;
    // These four fields keep their defaults in both themes, because _build never sets them.
    int appBarTitleSize = 18;
    int appBarTitleWeight = 700;
    qreal dialogRadius = 20;
    qreal sheetRadius = 20; // top corners only
    QColor progress;
    // Colour scheme.
    QColor onPrimary;
    // Black in both themes.
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor onSurface;
    QColor schemeBackground;
    QColor onBackground;

    // Each returns a reference to a static that lives until the program exits.
    static const ThemeData& light();
    static const ThemeData& dark();

    // The parameter order differs from the field order, and the callers pass arguments by
    // position.
    static ThemeData _build(const QColor& background, bool dark, const QColor& divider, bool lightStatusIcons,
                            const QColor& secondaryIcon, const QColor& surface, const QColor& foreground);
};
