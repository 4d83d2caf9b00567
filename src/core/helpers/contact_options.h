#pragma once

#include "models/settings_model.h"

#include <QList>
#include <QString>

// The ways to reach support when the service names no chat page: WhatsApp, Telegram and mail, in
// that order, each only when its setting is not empty.
struct ContactOption {
    QString label; // fixed text: "Whatsapp", "Telegram", "Mail"
    QString icon;  // icon-font glyph
    QString url;
};

QList<ContactOption> contactOptions(const SettingsModel& settings);

// "mailto:<address>?subject=<name> Support&body=", every name and value percent-encoded.
QString supportMailUrl(const QString& address, const QString& productName);
