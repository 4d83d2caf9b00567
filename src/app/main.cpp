#include "screenshot.h"
#include "startup_report.h"

#include "app_fonts.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "platform.h"
#include "system_theme.h"
#include "ui_setup.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

// A screenshot shows the state of its own store, never the user's store or the live service:
// without a data directory it gets an empty one, and without a service address its requests go
// to a closed loopback port.
std::unique_ptr<QTemporaryDir> isolateScreenshot(const QCommandLineParser& parser) {
    std::unique_ptr<QTemporaryDir> scratchStore;
    if (!parser.isSet(QStringLiteral("data-dir")) && !qEnvironmentVariableIsSet("CORVAVPN_DATA_DIR")) {
        scratchStore = std::make_unique<QTemporaryDir>();
        Config::set(Setting::DataDirectory, scratchStore->path());
    }
    if (!parser.isSet(QStringLiteral("host-url")) && !qEnvironmentVariableIsSet("CORVAVPN_HOST_URL"))
        Config::set(Setting::HostUrl, QStringLiteral("http://127.0.0.1:9"));
    if (!parser.isSet(QStringLiteral("ip-lookup-url")) &&
        !qEnvironmentVariableIsSet("CORVAVPN_IP_LOOKUP_URL"))
        Config::set(Setting::IpLookupUrl, QStringLiteral("http://127.0.0.1:9/json"));
    if (!parser.isSet(QStringLiteral("chat-url")) && !qEnvironmentVariableIsSet("CORVAVPN_CHAT_URL"))
        Config::set(Setting::CustomerServiceUrl, QStringLiteral("http://127.0.0.1:9/chat"));
    return scratchStore;
}

// The screen to start with and the window size; a normal start keeps the frame's own.
QVariantMap frameProperties(const std::optional<Screenshot::Options>& screenshot) {
    QVariantMap initial;
    if (!screenshot)
        return initial;
    initial.insert(QStringLiteral("startScreen"), screenshot->scene.screen);
    initial.insert(QStringLiteral("startProperties"), screenshot->scene.properties);
    if (!screenshot->size.isEmpty()) {
        initial.insert(QStringLiteral("width"), screenshot->size.width());
        initial.insert(QStringLiteral("height"), screenshot->size.height());
    }
    return initial;
}

// The first screen, the icon engines and the text faces the splash does not draw take a few
// milliseconds each, so they follow the window's first frame; queued, so that whoever else watches
// that frame sees it before this work begins.
void finishAfterFirstFrame(QQuickWindow* window) {
    auto done = std::make_shared<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, done] {
            if (*done)
                return;
            *done = true;
            QMetaObject::invokeMethod(window, "showStartScreen");
            AppFonts::load();
            QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/images/logo.png")));
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    sinceStart.start();

    UiSetup::prepareWebViews();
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

    // The type loader brings in the QML modules on its own thread while the store and the fonts
    // are prepared here; nothing of the frame is created before the store is open. (The options
    // come first: a wrong one or --help ends the process, which must not happen mid-load.)
    UiSetup::prepareApplication();
    QQmlEngine engine;
    UiSetup::prepareEngine(engine);
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QGuiApplication::quit);
    QObject::connect(&engine, &QQmlEngine::exit, &app, &QGuiApplication::exit);
    QQmlComponent frame(&engine, QUrl(QStringLiteral("qrc:/Corva/MyApp.qml")), QQmlComponent::Asynchronous);

    const std::unique_ptr<QTemporaryDir> scratchStore = screenshot ? isolateScreenshot(parser) : nullptr;

    // The frame starts in the stored language and appearance.
    if (!Pref::initializeStore()) {
        std::fprintf(stderr, "Cannot open the preference store; not starting.\n");
        return 1;
    }
    if (screenshot) {
        Pref::setIsDarkMode(screenshot->dark);
        if (!screenshot->language.isEmpty())
            Pref::setLan(screenshot->language);
        SystemTheme::force(screenshot->dark);
        if (screenshot->scene.signedIn)
            Screenshot::seedSignedInUser();
    }
    AppTranslations::setLocale(Pref::lan());
    installPlatformServices();
    // A screenshot may show any screen; a normal start shows the splash first.
    if (screenshot)
        AppFonts::load();
    else
        AppFonts::loadSplashFaces();

    const QVariantMap initial = frameProperties(screenshot);
    std::unique_ptr<QObject> root;
    auto start = [&] {
        if (root || frame.isLoading())
            return;
        root.reset(frame.isReady() ? frame.createWithInitialProperties(initial) : nullptr);
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(frame.errorString()));
            QCoreApplication::exit(1);
            return;
        }
        if (screenshot) {
            // A screenshot's screen is there from the first frame on.
            QMetaObject::invokeMethod(window, "showStartScreen");
            Screenshot::captureWhenReady(window, screenshot->file);
        } else if (parser.isSet(reportStartup)) {
            StartupReport::watch(window, sinceStart);
        }
        finishAfterFirstFrame(window);
    };
    QObject::connect(&frame, &QQmlComponent::statusChanged, &app, start);
    QTimer::singleShot(0, &app, start);
    return app.exec();
}
