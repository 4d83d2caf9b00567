#pragma once

#include "cli_output.h"

#include <QCoroTask>
#include <QStringList>

class APIs;
class HomeController;

// Exit codes of the command-line client.
enum CliExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitNotConnected = 3 };

// The commands of the command-line client; each returns its exit code. The connection controller
// and the service client come from the program's wiring (the catalogue keeps the controller's
// selection valid).
class CliCommands {
public:
    CliCommands(CliOutput output, HomeController& home, APIs& api)
        : m_out(output), m_home(home), m_api(api) {}

    QCoro::Task<int> login(QString email);
    int logout();
    QCoro::Task<int> servers();
    int selected();
    QCoro::Task<int> select(QString id);
    int mode(const QString& mode);
    // Connects to the selected server and reports stages and traffic until interrupted or until
    // `seconds` have passed (0: no limit), then disconnects cleanly.
    QCoro::Task<int> connect(int seconds);
    QCoro::Task<int> disconnect();
    QCoro::Task<int> status();
    QCoro::Task<int> passwordless(QString action);
    // "on" or "off" stores the setting (off also removes the firewall table); "" shows it. `quiet`
    // prints nothing on success.
    QCoro::Task<int> killSwitch(QString value, bool quiet = false);
    // The support report, written to `file` or, without one, printed.
    QCoro::Task<int> diagnostics(QString file);

private:
    // Loads the catalogue (keeping the selection valid); false when the service gave none.
    QCoro::Task<bool> loadCatalogue();

    CliOutput m_out;
    HomeController& m_home;
    APIs& m_api;
};
