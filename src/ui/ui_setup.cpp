#include "ui_setup.h"

#include "cached_image_provider.h"
#include "key_translator.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <unistd.h>

void UiSetup::prepareApplication() {
    // Every control is styled by the module itself; Basic is the lightest style to build on. Set
    // through the environment, so that the program need not load the Controls library at start.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    KeyTranslator::install();
}

void UiSetup::prepareWebViews() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void UiSetup::prepareEngine(QQmlEngine& engine) {
    // Qt 6.4 places a static module's files at qrc:/<URI>/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QLatin1String(CachedImageProvider::id), new CachedImageProvider);
}
