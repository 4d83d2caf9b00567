#pragma once

#include "helpers/json_read.h"

#include <QString>

// The service-wide settings, stored as "settingsModel". Absent flags count as set.
struct SettingsModel {
    QString name;
    QString url;
    QString phone1;
    QString share;
    QString email1;
    QString facebook;
    QString instagram;
    QString twitter;
    QString whatsapp;
    QString linkedin;
    QString telegram;
    QString logo;
    QString privacyPolicy;
    QString termsCondition;
    qint64 notificationTime = 0;
    QString createdAt;
    QString updatedAt;
    bool hideRecent = true;
    bool hideChina = true;
    QString customerServiceUrl;

    // Never fails on missing keys; a value of a wrong JSON type throws JsonReadError.
    static SettingsModel fromJson(const Json& json);
    Json toJson() const;

    // Missing, null, true, 1 and "1" count as set; anything else as clear.
    static bool _flag(const Json& object, const char* key);

    bool operator==(const SettingsModel&) const = default;
};
