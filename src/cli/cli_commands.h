#pragma once

#include "cli_output.h"

#include <QCoroTask>
#include <QStringList>

// Exit codes of the command-line client.
enum CliExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitNotConnected = 3 };

// The commands of the command-line client; each returns its exit code.
class CliCommands {
public:
    explicit CliCommands(CliOutput output) : m_out(output) {}

    QCoro::Task<int> login(QString email);
    int logout();
    QCoro::Task<int> servers();
    int selected();
    QCoro::Task<int> select(QString id);
    QCoro::Task<int> mode(QString mode);
    // Connects to the selected server and reports stages and traffic until interrupted or until
    // `seconds` have passed (0: no limit), then disconnects cleanly.
    QCoro::Task<int> connect(int seconds);
    QCoro::Task<int> disconnect();
    QCoro::Task<int> status();
    QCoro::Task<int> passwordless(QString action);

private:
    // Loads the catalogue (keeping the selection valid); false when the service gave none.
    QCoro::Task<bool> loadCatalogue(class APIs& api);

    CliOutput m_out;
};
