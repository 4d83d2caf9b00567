#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/translations.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("corvavpn"));
    QGuiApplication::setApplicationName(QStringLiteral("corvavpn"));

    QCommandLineParser parser;
    parser.addHelpOption();
    Config::addCommandLineOptions(parser);
    parser.process(app);
    Config::applyCommandLine(parser);

    if (!Pref::initializeStore())
        return 1;
    AppTranslations::setLocale(Pref::lan());

    QQmlApplicationEngine engine;
    engine.loadData(QStringLiteral(R"(
        import QtQuick
        Window { width: 420; height: 760; visible: true; title: "%1"
                 Text { anchors.centerIn: parent; text: "%1" } }
    )").arg(Config::appName()).toUtf8());
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
