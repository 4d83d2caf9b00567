#include "ui_setup.h"

#include "key_translator.h"

#include <QQmlEngine>
#include <QQuickStyle>

void UiSetup::prepareApplication() {
    // Every control is styled by the module itself; Basic is the lightest style to build on.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    KeyTranslator::install();
}

void UiSetup::prepareEngine(QQmlEngine& engine) {
    // Qt 6.4 places a static module's files at qrc:/<URI>/.
    engine.addImportPath(QStringLiteral("qrc:/"));
}
