#pragma once

#include "palette.h"
#include "theme_data.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The appearance in QML: the stored dark flag, the theme and palette that follow it, the shadow
// and tint helpers, and the switch. Follows "isDarkMode" in the store, whoever writes it.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY darkModeChanged)
    Q_PROPERTY(ThemeData theme READ theme NOTIFY darkModeChanged)
    Q_PROPERTY(ThemeData light READ light CONSTANT)
    Q_PROPERTY(ThemeData dark READ dark CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY darkModeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY darkModeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY darkModeChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY darkModeChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY darkModeChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY darkModeChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY darkModeChanged)
    Q_PROPERTY(QColor success READ success NOTIFY darkModeChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY darkModeChanged)
    Q_PROPERTY(QVariantList cardShadow READ cardShadow NOTIFY darkModeChanged)

public:
    explicit AppTheme(QObject* parent = nullptr);

    bool darkMode() const { return m_darkMode; }
    QString mode() const { return m_darkMode ? QStringLiteral("dark") : QStringLiteral("light"); }
    const ThemeData& theme() const { return m_darkMode ? ThemeData::dark() : ThemeData::light(); }
    const ThemeData& light() const { return ThemeData::light(); }
    const ThemeData& dark() const { return ThemeData::dark(); }

    QColor brand() const { return QColor::fromRgba(kBrandGold); }
    QColor background() const { return palette().background; }
    QColor secondary() const { return palette().secondary; }
    QColor tertiary() const { return palette().tertiary; }
    QColor hairline() const { return palette().hairline; }
    QColor textPrimary() const { return palette().textPrimary; }
    QColor textSecondary() const { return palette().textSecondary; }
    QColor accent() const { return palette().accent; }
    QColor success() const { return palette().success; }
    QColor warning() const { return palette().warning; }
    QVariantList cardShadow() const { return toVariant(::cardShadow(m_darkMode)); }

    // Shadows as a list of {color, offsetX, offsetY, blurRadius}, the form ShadowBox draws.
    Q_INVOKABLE QVariantList glow(const QColor& color, qreal blurRadius, qreal opacity, qreal dy) const;
    Q_INVOKABLE QColor tint(const QColor& color) const { return ::tint(color, m_darkMode); }
    Q_INVOKABLE QColor tint(const QColor& color, qreal opacity) const {
        return ::tint(color, m_darkMode, opacity);
    }
    // The palette of one appearance regardless of the stored flag (the splash follows the system).
    Q_INVOKABLE QVariantMap paletteFor(bool dark) const;

    // Stores the flag; the frame and every palette value follow at once.
    Q_INVOKABLE void setDarkMode(bool dark);

    static QVariantList toVariant(const QList<Shadow>& shadows);

signals:
    void darkModeChanged();

private:
    const Palette& palette() const { return Palette::of(m_darkMode); }
    void follow(bool dark);

    bool m_darkMode = false;
};
