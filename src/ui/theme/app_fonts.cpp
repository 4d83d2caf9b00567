#include "app_fonts.h"

#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
QString& iconFamily() {
    static QString family = QStringLiteral("Material Icons Outlined");
    return family;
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
    const int icons =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/material-icons-outlined.woff2"));
    const QStringList families = QFontDatabase::applicationFontFamilies(icons);
    if (families.isEmpty())
        qWarning() << "Cannot load the icon font";
    else
        iconFamily() = families.first();

    QFont font(text());
    font.setFamilies({text(), chinese()});
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

QString AppFonts::icons() {
    return iconFamily();
}
