/*
 * Reads a client update offer from JSON, giving nothing unless both "version" and "download_url"
 * keys are found.
 */
#include "app_update.h"

std::optional<AppUpdate> AppUpdate::fromJson(const Json& j) {
    json::requireObject(j, "update offer");
    const Json* version = json::find(j, "version");
    const Json* url = json::find(j, "download_url");
    if (!version || !url)
        return std::nullopt;
    AppUpdate update;
    update.version = json::anyToText(*version);
    update.downloadUrl = json::anyToText(*url);
    update.notes = json::text(j, "notes");
    // "force_update" is read through oneOrTrue rather than as a plain boolean.
    update.force = json::oneOrTrue(j, "force_update");
    return update;
}
