#pragma once

#include "palette.h"

#include <QColor>
#include <QObject>
#include <QString>

// How the home screen shows a connection stage: "disconnected" is down, "connected" is up, and
// every other stage is in progress, named by the stage itself in capitals with blanks for "_".
// Texts are in the current language.
struct StageLook {
    Q_GADGET
    Q_PROPERTY(bool down MEMBER down)
    Q_PROPERTY(bool up MEMBER up)
    Q_PROPERTY(QString pillText MEMBER pillText)
    Q_PROPERTY(QColor stageColor MEMBER stageColor)
    Q_PROPERTY(QColor buttonColor MEMBER buttonColor)
    Q_PROPERTY(QColor mapColor MEMBER mapColor)
    Q_PROPERTY(QString buttonLabel MEMBER buttonLabel)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool showsRegionLine MEMBER showsRegionLine)

public:
    bool down = true;
    bool up = false;
    QString pillText;
    QColor stageColor;
    QColor buttonColor;
    // The world map's marker: the accent while down, else the stage colour.
    QColor mapColor;
    QString buttonLabel;
    QString hint;
    bool showsRegionLine = false;

    static StageLook of(const QString& stage, const Palette& palette);

    bool operator==(const StageLook&) const = default;
};
