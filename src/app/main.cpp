#include "desktop_integration.h"
#include "screenshot.h"
#include "startup_report.h"

#include "app_fonts.h"
#include "autostart.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/program_log.h"
#include "helpers/registry.h"
#include "helpers/single_instance.h"
#include "helpers/translations.h"
#include "platform.h"
#include "system_theme.h"
#include "ui_setup.h"

#include <QApplication>
#include <QByteArrayView>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)
Q_IMPORT_QML_PLUGIN(Corva_PreviewPlugin)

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

const QCommandLineOption kStartHidden(Autostart::hiddenOption,
                                      QStringLiteral("Start in the tray without showing the window."));
const QCommandLineOption kReportStartup(QStringLiteral("report-startup"),
                                        QStringLiteral("Print start-up figures and quit (benchmark)."));

void setApplicationNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("corvavpn"));
    QCoreApplication::setApplicationName(QStringLiteral("corvavpn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVA_APP_VERSION));
}

void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("CORVA VPN desktop client."));
    parser.addHelpOption();
    parser.addVersionOption();
    Config::addCommandLineOptions(parser);
    Screenshot::addCommandLineOptions(parser);
    parser.addOption(kReportStartup);
    parser.addOption(kStartHidden);
}

// --help and --version print and exit before anything graphical exists, so that they also answer
// where no display is available.
void answerHelpOrVersion(int argc, char* argv[]) {
    bool asked = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        asked = asked || argument == "-h" || argument == "--help" || argument == "--help-all" ||
                argument == "-v" || argument == "--version";
    }
    if (!asked)
        return;
    QCoreApplication app(argc, argv);
    setApplicationNames();
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app); // prints and exits, or reports a wrong option and exits
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    answerHelpOrVersion(argc, argv);

    UiSetup::prepareWebViews();
    // A QApplication: the tray's menu is a widget.
    QApplication app(argc, argv);
    setApplicationNames();
    // The screens' controllers are deleted after the window and the engine below, and before the
    // application object.
    const auto deleteControllers = qScopeGuard([] { Registry::reset(); });

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);
    Config::applyCommandLine(parser);
    const std::optional<Screenshot::Options> screenshot = Screenshot::fromCommandLine(parser);

    // A second start of the program shows the first one's window and ends.
    const bool desktopSession = !screenshot && !parser.isSet(kReportStartup);
    SingleInstance instance;
    if (desktopSession &&
        !instance.claim(SingleInstance::socketPath(Config::value(Setting::DataDirectory)))) {
        QObject::connect(&instance, &SingleInstance::handedOver, &app, &QCoreApplication::quit);
        return app.exec();
    }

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
    if (desktopSession)
        ProgramLog::install();
    installPlatformServices();
    // A screenshot may show any screen; a normal start shows the splash first.
    if (screenshot)
        AppFonts::load();
    else
        AppFonts::loadSplashFaces();

    QVariantMap initial = frameProperties(screenshot);
    if (desktopSession && parser.isSet(kStartHidden) && DesktopIntegration::trayAvailable())
        initial.insert(QStringLiteral("visible"), false);
    std::unique_ptr<QObject> root;
    std::unique_ptr<DesktopIntegration> desktop;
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
            Screenshot::captureWhenReady(window, screenshot->file, screenshot->waitFor);
        } else if (parser.isSet(kReportStartup)) {
            StartupReport::watch(window, sinceStart);
        }
        finishAfterFirstFrame(window);
        if (desktopSession) {
            // The tray, its menu (the widget style) and the desktop notifications wait for the
            // window's first frame; a window that starts hidden gets them at once.
            auto integrate = [&desktop, &instance, window] {
                if (desktop)
                    return;
                desktop = std::make_unique<DesktopIntegration>(window);
                QObject::connect(&instance, &SingleInstance::activationRequested, desktop.get(),
                                 &DesktopIntegration::showWindow);
            };
            if (window->isVisible())
                QObject::connect(window, &QQuickWindow::frameSwapped, window, integrate,
                                 Qt::QueuedConnection);
            else
                integrate();
        }
    };
    QObject::connect(&frame, &QQmlComponent::statusChanged, &app, start);
    QTimer::singleShot(0, &app, start);
    return app.exec();
}
