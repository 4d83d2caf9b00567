/*
 * Each method passes its call straight to Pref. When QML omits a fallback, the header's defaults
 * supply it.
 */
#include "prefs.h"

#include "helpers/pref.h"

QString Prefs::text(const QString& key, const QString& fallback) const {
    return Pref::readText(key, fallback);
}
bool Prefs::flag(const QString& key, bool fallback) const {
    return Pref::readBool(key, fallback);
}
qint64 Prefs::number(const QString& key, qint64 fallback) const {
    return Pref::readInt(key, fallback);
}

bool Prefs::isIntro() const {
    return Pref::isIntro();
}
void Prefs::setIsIntro(bool intro) {
    Pref::setIsIntro(intro);
}
