#pragma once

#include "helpers/json_read.h"

#include <QString>

#include <optional>

// A newer client version offered by the service.
struct AppUpdate {
    QString version; // dotted version, optionally "+" and a build number
    QString downloadUrl;
    QString notes;
    bool force = false;

    // Nothing when "version" or "download_url" is missing or null; a wrong type throws JsonReadError.
    static std::optional<AppUpdate> fromJson(const Json& json);
};
