// The command-line client: the same core as the desktop program, for terminals and headless machines.
#include "cli_commands.h"
#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/detached_task.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/translations.h"
#include "platform.h"
#include "services/api_services.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

namespace {

// Appended to the parser's description, so --help lists the commands and the exit codes that run()
// and the CliCommands methods return.
const char* kCommands = R"(Commands:
  login EMAIL              sign in; the password is read from standard input
  logout                   sign out
  servers                  list the catalogue grouped by country
  selected                 show the selected server
  select ID                choose the server with this id
  mode [international|china]
                           show or switch the connection mode
  connect [--seconds N]    connect to the selected server, report stages and traffic until
                           interrupted (Ctrl-C) or N seconds have passed, then disconnect
  disconnect               stop a tunnel left running
  status                   show the account, mode, selection and totals
  passwordless [enable]    show or enable password-free connecting
  kill-switch [on|off]     show or set (stored) whether traffic may leave only through the tunnel
                           while connecting, connected and after the tunnel drops by itself;
                           also --kill-switch on|off before any command
  diagnostics [FILE]       write a report for support (versions, settings, recent logs, with
                           every secret masked) to FILE, or print it

Exit codes: 0 success (connect: the tunnel was up at the end and data came back), 1 failure,
2 wrong usage, 3 the tunnel never came up, ended by itself, was not up at the end or carried
nothing back (the last JSON event, "result", says which).)";

// Matches the first positional argument against the command names; the next one is the command's
// argument and any further ones are ignored. login and select need that argument, so `select`
// alone, like an unknown name, prints the usage error and returns 2.
QCoro::Task<int> run(CliCommands& commands, QStringList args, int seconds) {
    // takeFirst removes the command, so value(0) is now its argument; value() gives an empty
    // string when there is none, which mode, passwordless and kill-switch take as show and
    // diagnostics as print.
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    const QString argument = args.value(0);
    if (command == QLatin1String("login") && !argument.isEmpty())
        co_return co_await commands.login(argument);
    if (command == QLatin1String("logout"))
        co_return commands.logout();
    if (command == QLatin1String("servers"))
        co_return co_await commands.servers();
    if (command == QLatin1String("selected"))
        co_return commands.selected();
    if (command == QLatin1String("select") && !argument.isEmpty())
        co_return co_await commands.select(argument);
    if (command == QLatin1String("mode"))
        co_return commands.mode(argument);
    if (command == QLatin1String("connect"))
        co_return co_await commands.connect(seconds);
    if (command == QLatin1String("disconnect"))
        co_return co_await commands.disconnect();
    if (command == QLatin1String("status"))
        co_return co_await commands.status();
    if (command == QLatin1String("passwordless"))
        co_return co_await commands.passwordless(argument);
    if (command == QLatin1String("kill-switch"))
        co_return co_await commands.killSwitch(argument);
    if (command == QLatin1String("diagnostics"))
        co_return co_await commands.diagnostics(argument);
    CliOutput::error(QStringLiteral("Unknown or incomplete command. See --help."));
    co_return ExitUsage;
}

// Runs the optional --kill-switch store, then the command, and hands the final code to
// QCoreApplication::exit, which makes app.exec() in main return it as the process's exit code.
QCoro::Task<> runAndQuit(CliCommands& commands, QStringList args, int seconds, QString killSwitch) {
    // The stored setting first, so that the command runs with it.
    if (!killSwitch.isEmpty()) {
        // Quiet when a command follows, so only the command prints; with --kill-switch alone its
        // own result is shown and its code ends the program.
        const int stored = co_await commands.killSwitch(killSwitch, !args.isEmpty());
        // A failed store stops here, so the command never runs under the old setting.
        if (stored != ExitOk || args.isEmpty()) {
            QCoreApplication::exit(stored);
            co_return;
        }
    }
    const int code = co_await run(commands, args, seconds);
    QCoreApplication::exit(code);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("corvavpn"));
    QCoreApplication::setApplicationName(QStringLiteral("corvavpn"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("CORVA VPN command-line client\n\n") +
                                     QString::fromUtf8(kCommands));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("One JSON object per line, for scripts.")});
    parser.addOption({QStringLiteral("verbose"), QStringLiteral("Also print the client's own log lines.")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("With connect: disconnect after N seconds."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("kill-switch"),
                      QStringLiteral("Store the kill switch setting (on or off) before the command."),
                      QStringLiteral("on|off")});
    Config::addCommandLineOptions(parser);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see Commands)."));
    // process() itself prints the help or the parse error and exits for --help or an unknown
    // option, before anything below runs.
    parser.process(app);
    Config::applyCommandLine(parser);
    if (!parser.isSet(QStringLiteral("verbose"))) {
        // The core's informational log lines are for --verbose; warnings still reach standard error.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type != QtInfoMsg && type != QtDebugMsg)
                CliOutput::error(message);
        });
    }

    bool secondsOk = true;
    // 0, the default when --seconds is absent, means no limit; toInt fails on anything but a whole
    // number, so `--seconds 1.5` or `--seconds ten` end with exit code 2, as does `--seconds -3`.
    const int seconds = parser.isSet(QStringLiteral("seconds"))
                            ? parser.value(QStringLiteral("seconds")).toInt(&secondsOk)
                            : 0;
    if (!secondsOk || seconds < 0) {
        CliOutput::error(QStringLiteral("--seconds takes a whole number of seconds."));
        return ExitUsage;
    }
    // value() is empty when the option is absent; an option given with an empty value is still set
    // and so fails the on/off check.
    const QString killSwitch = parser.value(QStringLiteral("kill-switch"));
    if (parser.isSet(QStringLiteral("kill-switch")) && killSwitch != QLatin1String("on") &&
        killSwitch != QLatin1String("off")) {
        CliOutput::error(QStringLiteral("--kill-switch takes on or off."));
        return ExitUsage;
    }
    // With neither a command nor --kill-switch there is nothing to do; showHelp prints the help
    // and exits with 2, so the store is never opened.
    if (parser.positionalArguments().isEmpty() && killSwitch.isEmpty()) {
        parser.showHelp(ExitUsage);
    }
    // The store must be open before anything reads settings: the locale just below and
    // HomeController's constructor both read it; if it cannot open, the program exits with 1.
    if (!Pref::initializeStore())
        return ExitFailed;
    AppTranslations::setLocale(Pref::lan());
    installPlatformServices();

    // Notices of the core go to standard error.
    QObject::connect(MyDialogs::instance(), &MyDialogs::notice,
                     [](const QString& title, const QString& message) {
                         CliOutput::error(title + QStringLiteral(": ") + message);
                     });

    // The program's wiring: one connection controller, one service client that keeps its selection
    // valid. Both live until the program ends.
    HomeController home;
    // Builds the VPN backend for the stored mode before any command can connect or disconnect.
    home.init();
    APIs api;
    api.setConnection(&home);

    // The commands keep references to home and api; all three are locals of main and live until
    // exec() returns.
    CliCommands commands{CliOutput(parser.isSet(QStringLiteral("json"))), home, api};
    // Deferred with a zero timer so the command starts once app.exec() runs the event loop; the
    // coroutine's awaits need that loop, and QCoreApplication::exit does nothing while no loop is
    // running.
    QTimer::singleShot(0, [&] {
        runDetached(runAndQuit(commands, parser.positionalArguments(), seconds, killSwitch),
                    QStringLiteral("The command"));
    });
    return app.exec();
}
