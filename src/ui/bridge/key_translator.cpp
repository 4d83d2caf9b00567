/*
 * Routes every translation lookup to the application's text table by key, ignoring context,
 * disambiguation and plural count. install registers a single instance owned by the application
 * object.
 */
#include "key_translator.h"

#include "helpers/translations.h"

#include <QCoreApplication>

QString KeyTranslator::translate(const char*, const char* sourceText, const char*, int) const {
    return AppTranslations::text(QString::fromUtf8(sourceText));
}

void KeyTranslator::install() {
    static KeyTranslator* translator = nullptr;
    if (translator)
        return;
    translator = new KeyTranslator(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
}
