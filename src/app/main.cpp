#include "screenshot.h"
#include "startup_report.h"

#include "app_language.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "system_theme.h"
#include "ui_setup.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    sinceStart.start();

    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("corvavpn"));
    QGuiApplication::setApplicationName(QStringLiteral("corvavpn"));

    QCommandLineParser parser;
    parser.addHelpOption();
    Config::addCommandLineOptions(parser);
    Screenshot::addCommandLineOptions(parser);
    const QCommandLineOption reportStartup(QStringLiteral("report-startup"),
                                           QStringLiteral("Print start-up figures and quit (benchmark)."));
    parser.addOption(reportStartup);
    parser.process(app);
    Config::applyCommandLine(parser);
    const std::optional<Screenshot::Options> screenshot = Screenshot::fromCommandLine(parser);

    // A screenshot without a data directory of its own must not touch the user's store.
    std::unique_ptr<QTemporaryDir> scratchStore;
    if (screenshot && !parser.isSet(QStringLiteral("data-dir")) &&
        !qEnvironmentVariableIsSet("CORVAVPN_DATA_DIR")) {
        scratchStore = std::make_unique<QTemporaryDir>();
        Config::set(Setting::DataDirectory, scratchStore->path());
    }

    // The store comes first: the frame starts in the stored language and appearance.
    if (!Pref::initializeStore()) {
        std::fprintf(stderr, "Cannot open the preference store; not starting.\n");
        return 1;
    }
    if (screenshot) {
        Pref::setIsDarkMode(screenshot->dark);
        if (!screenshot->language.isEmpty())
            Pref::setLan(screenshot->language);
        SystemTheme::force(screenshot->dark);
    }
    AppTranslations::setLocale(Pref::lan());

    UiSetup::prepareApplication();
    QQmlApplicationEngine engine;
    UiSetup::prepareEngine(engine);
    QVariantMap initial;
    if (screenshot) {
        initial.insert(QStringLiteral("startScreen"), screenshot->scene.screen);
        initial.insert(QStringLiteral("startProperties"), screenshot->scene.properties);
        if (!screenshot->size.isEmpty()) {
            initial.insert(QStringLiteral("width"), screenshot->size.width());
            initial.insert(QStringLiteral("height"), screenshot->size.height());
        }
    }
    engine.setInitialProperties(initial);
    engine.load(QUrl(QStringLiteral("qrc:/Corva/MyApp.qml")));
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;

    if (screenshot)
        Screenshot::captureWhenReady(window, screenshot->file);
    else if (parser.isSet(reportStartup))
        StartupReport::watch(window, sinceStart);
    return app.exec();
}
