#include "app_fonts.h"

#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
// Loaded with its first use: the splash shows no icons.
QString loadIconFont() {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/material-icons-outlined.woff2"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qWarning() << "Cannot load the icon font";
        return QStringLiteral("Material Icons Outlined");
    }
    return families.first();
}
} // namespace

void AppFonts::load() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const char* weight : {"400Regular", "500Medium", "600SemiBold", "700Bold", "800ExtraBold"}) {
        const QString path = QStringLiteral(":/fonts/%1/Montserrat_%1.ttf").arg(QLatin1String(weight));
        if (QFontDatabase::addApplicationFont(path) < 0)
            qWarning().noquote() << "Cannot load the font" << path;
    }
    QFont font(text());
    font.setFamilies({text(), chinese()});
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

QString AppFonts::icons() {
    static const QString family = loadIconFont();
    return family;
}
