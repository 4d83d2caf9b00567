#pragma once

#include "helpers/json_read.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

// One notice of the service: a title, an HTML body, optionally a video, a frequency and a layout.
struct PopupNotice {
    qint64 id = 0;
    QString title;
    QString content;
    std::optional<QString> video;
    QString frequency = QStringLiteral("once");
    QString layout = QStringLiteral("top");
    qint64 version = 0;

    // A value of the wrong JSON type throws JsonReadError.
    static PopupNotice fromJson(const Json& json);

    // The shown-record key: id and version, so a new version is a new notice.
    QString key() const;
    // Title and body as the dialog shows them, with the device's display code filled in.
    QString displayTitle() const;
    QString displayContent() const;
    bool wrapAround() const { return layout == QLatin1String("wrap") && video.has_value(); }
    bool sideBySide() const { return layout == QLatin1String("side") && video.has_value(); }

    // CSS declarations of an opaque white background, which would glare on the dark card.
    static const QRegularExpression& _whiteBackground();
    // Replaces the display-code placeholders by `code`; returns `text` unchanged for an empty code.
    static QString _injectTjm(QString text, const QString& code);
};
