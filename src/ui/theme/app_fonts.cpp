#include "app_fonts.h"

#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QSet>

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

// A font kept uncompressed in the resources is registered over the program's own copy of it;
// addApplicationFont would copy the whole file onto the heap.
int addResourceFont(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(path);
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
}

// Registers the Montserrat faces of `weights` that are not registered yet; the first call also
// makes Montserrat the application font.
void registerFaces(std::initializer_list<const char*> weights) {
    static QSet<QString> registered;
    const bool first = registered.isEmpty();
    for (const char* weight : weights) {
        const QString name = QLatin1String(weight);
        if (registered.contains(name))
            continue;
        registered.insert(name);
        const QString path = QStringLiteral(":/fonts/%1/Montserrat_%1.ttf").arg(name);
        if (addResourceFont(path) < 0)
            qWarning().noquote() << "Cannot load the font" << path;
    }
    if (!first)
        return;
    QFont font(AppFonts::text());
    font.setFamilies({AppFonts::text(), AppFonts::chinese()});
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

} // namespace

void AppFonts::loadSplashFaces() {
    registerFaces({"500Medium", "800ExtraBold"});
}

void AppFonts::load() {
    registerFaces({"400Regular", "500Medium", "600SemiBold", "700Bold", "800ExtraBold"});
}

QString AppFonts::icons() {
    static const QString family = loadIconFont();
    return family;
}
