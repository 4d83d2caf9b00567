/*
 * Reports whether the system appearance is dark, unless a process-wide override is set. It signals
 * every live instance when that answer may change: on an application palette change, on a
 * colour-scheme change with Qt 6.5 or later, and on force().
 */
#include "system_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace {

std::optional<bool> forcedFromEnvironment() {
    if (!qEnvironmentVariableIsSet("CORVAVPN_SYSTEM_DARK"))
        return std::nullopt;
    // Any value other than 0 forces dark. Text that is not an integer reads as 0 and so forces
    // light.
    return qEnvironmentVariableIntValue("CORVAVPN_SYSTEM_DARK") != 0;
}

std::optional<bool>& forced() {
    // The environment is read once, on first use, and force() later overwrites the value.
    static std::optional<bool> value = forcedFromEnvironment();
    return value;
}

// Every live instance, so that force() reaches the QML singletons of all engines.
QList<SystemTheme*>& instances() {
    static QList<SystemTheme*> list;
    return list;
}

} // namespace

SystemTheme::SystemTheme(QObject* parent) : QObject(parent) {
    instances().append(this);
    // Removing itself on destruction keeps force() from reaching a dead instance.
    connect(this, &QObject::destroyed, [this] { instances().removeAll(this); });
    // Without an application object no palette change is watched.
    if (qApp)
        qApp->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, &SystemTheme::darkChanged);
#endif
}

bool SystemTheme::dark() const {
    return forced().value_or(systemIsDark());
}

void SystemTheme::force(std::optional<bool> dark) {
    forced() = dark;
    for (SystemTheme* theme : instances())
        emit theme->darkChanged();
}

bool SystemTheme::systemIsDark() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // An Unknown scheme falls through to the palette test below.
    if (QGuiApplication::styleHints()->colorScheme() != Qt::ColorScheme::Unknown)
        return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#endif
    // A dark window colour in the system palette means a dark appearance.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool SystemTheme::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        emit darkChanged();
    // The event is always passed on and never consumed.
    return QObject::eventFilter(watched, event);
}
