#pragma once

#include <QHash>
#include <QString>

// Texts of the desktop integration (tray menu, desktop notifications) in English and Simplified
// Chinese, in the translation layer's current language. "@name" parameters are replaced like
// AppTranslations::text does.
namespace DesktopTexts {
QString text(const QString& key, const QHash<QString, QString>& params = {});
} // namespace DesktopTexts
