/*
 * Keeps AppTheme's dark flag in step with the store's "isDarkMode" key and turns palette and
 * shadow values into variants for QML. Both setDarkMode and the store's change signal pass the
 * stored value through follow, which emits only on a real change.
 */
#include "app_theme.h"

#include "helpers/pref.h"

AppTheme::AppTheme(QObject* parent) : QObject(parent) {
    // With the store closed, the flag stays light and no change is followed.
    if (!Pref::isOpen())
        return;
    m_darkMode = Pref::isDarkMode();
    connect(Pref::box(), &KeyValueBox::changed, this, [this](const QString& key) {
        if (key == QLatin1String("isDarkMode"))
            follow(Pref::isDarkMode());
    });
}

void AppTheme::setDarkMode(bool dark) {
    Pref::setIsDarkMode(dark);
    // Reads the value back from the store rather than using `dark`. If the change signal also
    // calls follow, the equality check keeps it to one emission.
    follow(Pref::isDarkMode());
}

void AppTheme::follow(bool dark) {
    if (dark == m_darkMode)
        return;
    m_darkMode = dark;
    emit darkModeChanged();
}

QVariantList AppTheme::glow(const QColor& color, qreal blurRadius, qreal opacity, qreal dy) const {
    return toVariant(::glow(color, blurRadius, opacity, dy, m_darkMode));
}

QVariantMap AppTheme::paletteFor(bool dark) const {
    const Palette& p = Palette::of(dark);
    // The keys match the Palette field names.
    return {
        {QStringLiteral("background"), p.background},   {QStringLiteral("secondary"), p.secondary},
        {QStringLiteral("tertiary"), p.tertiary},       {QStringLiteral("hairline"), p.hairline},
        {QStringLiteral("textPrimary"), p.textPrimary}, {QStringLiteral("textSecondary"), p.textSecondary},
        {QStringLiteral("accent"), p.accent},           {QStringLiteral("success"), p.success},
        {QStringLiteral("warning"), p.warning},
    };
}

// In the dark theme cardShadow yields an empty list.
QVariantList AppTheme::toVariant(const QList<Shadow>& shadows) {
    QVariantList list;
    for (const Shadow& shadow : shadows) {
        list.append(QVariantMap{
            {QStringLiteral("color"), shadow.color},
            {QStringLiteral("offsetX"), shadow.offset.x()},
            {QStringLiteral("offsetY"), shadow.offset.y()},
            {QStringLiteral("blurRadius"), shadow.blurRadius},
        });
    }
    return list;
}
