#include "helpers/config.h"
#include "helpers/pref.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("corvavpn"));
    QCoreApplication::setApplicationName(QStringLiteral("corvavpn"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("CORVA VPN command-line client"));
    parser.addHelpOption();
    Config::addCommandLineOptions(parser);
    parser.process(app);
    Config::applyCommandLine(parser);

    if (!Pref::initializeStore())
        return 1;
    QTextStream(stdout) << "selected server: " << Pref::vpn().countryNames << "\n";
    return 0;
}
