/*
 * Stores the kill-switch setting and asks the root-owned launcher, through `sudo -n`, to remove or
 * report its firewall table. runLauncher runs the launcher with one argument and returns a
 * LauncherRun. removeTable and tablePresent read that result, and setEnabled calls removeTable
 * only when the setting is turned off.
 */
#include "kill_switch.h"

#include "helpers/config.h"
#include "helpers/pref.h"
#include "openvpn_launcher_layout.h"

#include <QCoroProcess>
#include <QFileInfo>
#include <QProcess>

using namespace std::chrono_literals;

namespace {

// sudo answers at once without a password; nft takes milliseconds.
constexpr auto kLauncherLimit = 15s;

// The defaults describe a run that never happened: not installed, not finished, exit code -1.
struct LauncherRun {
    bool installed = false;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

QCoro::Task<LauncherRun> runLauncher(QString argument) {
    const QString launcher =
        Config::value(Setting::OpenvpnInstallDir) + QLatin1Char('/') + QLatin1String(kOpenvpnLauncherName);
    LauncherRun run;
    // With no launcher file, installed stays false, which removeTable counts as success.
    if (!QFileInfo::exists(launcher))
        co_return run;
    run.installed = true;
    QProcess sudo;
    // Standard input is empty, so sudo cannot wait for a typed password; with -n it fails instead
    // of prompting.
    sudo.setStandardInputFile(QProcess::nullDevice());
    sudo.setProgram(QStringLiteral("sudo"));
    sudo.setArguments(QStringList{QStringLiteral("-n"), launcher, argument});
    if (!co_await qCoro(sudo).start())
        co_return run;
    // Past the limit the process is killed and given one more second to end; finished stays false.
    if (!co_await qCoro(sudo).waitForFinished(kLauncherLimit)) {
        sudo.kill();
        co_await qCoro(sudo).waitForFinished(1s);
        co_return run;
    }
    // An abnormal exit counts as not finished, even though its exit code is still read.
    run.finished = sudo.exitStatus() == QProcess::NormalExit;
    run.exitCode = sudo.exitCode();
    run.output = sudo.readAllStandardOutput();
    co_return run;
}

} // namespace

bool KillSwitch::enabled() {
    return Pref::readBool(settingKey, false);
}

QCoro::Task<bool> KillSwitch::setEnabled(bool enabled) {
    KeyValueBox* box = Pref::box();
    const bool stored = box && box->putBool(settingKey, enabled);
    // Turning the switch on, or a failed store, returns without running the launcher; only turning
    // it off removes the table.
    if (!stored || enabled)
        co_return stored;
    co_return co_await removeTable();
}

QCoro::Task<bool> KillSwitch::removeTable() {
    const LauncherRun run = co_await runLauncher(QLatin1String(kKillSwitchOffArgument));
    // Without the launcher no table can have been set up.
    co_return !run.installed || (run.finished && run.exitCode == 0);
}

QCoro::Task<std::optional<bool>> KillSwitch::tablePresent() {
    const LauncherRun run = co_await runLauncher(QLatin1String(kKillSwitchStatusArgument));
    // Anything other than a clean exit gives no answer, and that includes having no launcher at
    // all.
    if (!run.finished || run.exitCode != 0)
        co_return std::nullopt;
    const QByteArray answer = run.output.trimmed();
    // Output is compared after trimming, so "on\n" counts as on; any other text gives no answer.
    if (answer == "on")
        co_return true;
    if (answer == "off")
        co_return false;
    co_return std::nullopt;
}
