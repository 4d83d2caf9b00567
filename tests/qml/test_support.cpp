/*
 * Gives the QML test harness control over app state. prepare points the service host at a loopback
 * port and the data directory and preference store at a temporary directory, and reset clears the
 * registry, the store, the theme and the locale between tests. The remaining methods read or write
 * stored keys, set preferences and post dialogs by calling straight into the app's helpers.
 */
#include "test_support.h"

#include "desktop_wiring.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "services/api_services.h"
#include "system_theme.h"

bool TestSupport::prepare() {
    // Port 9 on loopback refuses at once: service calls fail quietly and never leave the machine.
    Config::set(Setting::HostUrl, QStringLiteral("http://127.0.0.1:9"));
    Config::set(Setting::DataDirectory, m_storeDir.path());
    SystemTheme::force(false);
    // The host and directory settings are applied even when this returns false because the
    // temporary directory is invalid or the store cannot be opened.
    return m_storeDir.isValid() && Pref::initializeStore(m_storeDir.path());
}

void TestSupport::reset() {
    // Clears registrations, every stored key, the forced dark theme and the locale, so each test
    // starts with an empty store, a light theme and English.
    Registry::reset();
    Pref::box()->clear();
    SystemTheme::force(false);
    AppTranslations::setLocale(QStringLiteral("en"));
}

void TestSupport::setSystemDark(bool dark) {
    SystemTheme::force(dark);
}
bool TestSupport::hasKey(const QString& key) const {
    return Pref::box()->contains(key);
}
bool TestSupport::storedFlag(const QString& key) const {
    // An absent key reads as false, and in storedText below as an empty string.
    return Pref::readBool(key, false);
}
QString TestSupport::storedText(const QString& key) const {
    return Pref::readText(key, QString());
}
void TestSupport::setIntro(bool intro) {
    Pref::setIsIntro(intro);
}
void TestSupport::postError(const QString& message) {
    MyDialogs::error(message);
}
void TestSupport::postSuccess(const QString& message) {
    MyDialogs::success(message);
}
void TestSupport::registerApis() {
    DesktopWiring::apis(QString());
}

void TestSupport::storeText(const QString& key, const QString& value) {
    Pref::box()->putText(key, value);
}
void TestSupport::removeKey(const QString& key) {
    Pref::box()->remove(key);
}
