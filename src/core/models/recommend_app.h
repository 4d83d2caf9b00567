#pragma once

#include "helpers/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An outside app or service recommended on the apps tab: from the service, or built in.
struct RecommendApp {
    QString name;
    QString description;
    std::optional<QString> logo;
    QStringList screenshots;
    std::optional<QString> androidUrl;
    std::optional<QString> iosUrl;
    std::optional<QString> websiteUrl;
    QString descKey;
    std::optional<QString> icon; // icon-font ligature of a built-in entry
    QList<quint32> colors;       // ARGB colours of a built-in entry's tile
    QString homepage;

    static RecommendApp fromJson(const Json& json);

    // The page to open: a built-in entry's homepage, else the first web, Android or iOS link.
    QString link() const;

    static QList<RecommendApp> builtIn();

    bool operator==(const RecommendApp&) const = default;
};
