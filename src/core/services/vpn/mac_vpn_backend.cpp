/*
 * Runs OpenVPN as root for international mode. connect filters the server profile and writes it to
 * a fresh profile directory. It then makes sure the root-owned launcher answers `sudo -n`,
 * installing it after one administrator prompt if needed. Next it stops any OpenVPN still
 * answering on the management port, launches the new one detached and hands over to
 * _attachManagement. After each suspension the code checks m_lifetime through a QPointer and
 * compares the shared generation counter, so a disconnect or a newer connect in between takes
 * precedence. _stopVpn sends SIGTERM over the held management connection and again over a fresh
 * one, then removes the kill-switch table.
 */
#include "mac_vpn_backend.h"

#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/program_end.h"
#include "kill_switch.h"
#include "openvpn_install_script.h"
#include "openvpn_launcher_layout.h"
#include "openvpn_management_port.h"
#include "openvpn_platform.h"
#include "openvpn_profile_dirs.h"
#include "openvpn_profile_filter.h"
#include "vpn_diag_log.h"

#include <QCoroProcess>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Notices shown through MyDialogs when a connect or the passwordless setup fails or succeeds.
const QString kLaunchFailed = QStringLiteral("启动 VPN 失败，请重试");
const QString kNoBundledOpenvpn = QStringLiteral("内置 openvpn 不可用，无法启用免密连接");
const QString kPasswordlessFailed = QStringLiteral("启用免密连接失败（可能已取消授权）");
const QString kPasswordlessEnabled = QStringLiteral("已启用免密连接，之后连接无需再输入密码");
const QString kProfileRefused = QStringLiteral("服务器配置包含不安全的指令，已拒绝连接");

// Bounds for child processes that normally end at once; an administrator prompt has its own.
constexpr auto kSudoCheckLimit = 15s;

// The launcher, at the path the sudoers rule names.
QString rootOpenvpnPath() {
    return Config::value(Setting::OpenvpnInstallDir) + QLatin1Char('/') + QLatin1String(kOpenvpnLauncherName);
}

// An installation of the older layout has the real OpenVPN at the rule's path and nothing beside
// it: it is not used, so that the next connect offers to install the launcher in its place.
bool launcherInstalled() {
    return QFileInfo::exists(Config::value(Setting::OpenvpnInstallDir) + QLatin1Char('/') +
                             QLatin1String(kRealOpenvpnName));
}

// Returns false when the file cannot be opened, not every byte was written, or the flush fails; an
// existing file is truncated.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size() && file.flush();
}

} // namespace

MacVpnBackend::MacVpnBackend(StageListener onStage, StatusListener onStatus)
    : VpnBackend(std::move(onStage), std::move(onStatus)) {
    // Single-shot: _attachManagement starts it once per attached connect, after storing that
    // connect's generation in m_limitGeneration.
    m_connectLimit.setSingleShot(true);
    // Runs in m_lifetime's context, so it never fires after the backend is gone. The generation
    // test drops a timeout left over from a superseded connect, and nothing happens once CONNECTED
    // was reached or the socket is gone.
    QObject::connect(&m_connectLimit, &QTimer::timeout, &m_lifetime, [this] {
        if (generation == m_limitGeneration && managementSocket && !reachedConnected)
            _giveUp(attempts.likelyCause(),
                    QStringLiteral("not connected after %1 s").arg(Config::connectTimeLimitSeconds()));
    });
}

// The listeners already went to the constructor, and nothing else is prepared here.
QCoro::Task<> MacVpnBackend::initialize(StageListener, StatusListener) {
    co_return;
}

QString MacVpnBackend::profileWithAdditions(QString profile, const QString& username) {
    // This is a substring test: any mention, even "data-ciphers-fallback" alone, counts as
    // present, and nothing is appended.
    if (!profile.contains(QLatin1String("data-ciphers"))) {
        profile += QStringLiteral("\ndata-ciphers AES-256-GCM:AES-128-GCM:AES-256-CBC:AES-128-CBC\n"
                                  "data-ciphers-fallback AES-256-CBC\n");
    }
    // Added only with a username; the line makes OpenVPN ask for 'Auth', which _handleLine answers
    // from authUsername and authPassword.
    if (!username.isEmpty() && !profile.contains(QLatin1String("auth-user-pass")))
        profile += QStringLiteral("\nauth-user-pass\n");
    return profile;
}

QStringList MacVpnBackend::openvpnArguments(const QString& profilePath, const QString& logPath,
                                            bool killSwitch) {
    QStringList arguments = {
        QStringLiteral("--config"), profilePath,
        // After the profile, so that no profile line can raise it: no scripts at all.
        QStringLiteral("--script-security"), QStringLiteral("1"), QStringLiteral("--management"),
        QString::fromLatin1(OpenvpnManagementPort::host), QString::number(OpenvpnManagementPort::port),
        QStringLiteral("--management-hold"), QStringLiteral("--management-query-passwords"),
        QStringLiteral("--verb"), QStringLiteral("3"), QStringLiteral("--log"), logPath};
    // The kill-switch flag goes last, after all OpenVPN options.
    if (killSwitch)
        arguments << QLatin1String(kKillSwitchArgument);
    return arguments;
}

QCoro::Task<> MacVpnBackend::connect(QString config, VpnConnectOptions options) {
    // Checked after each suspension, because the backend may be destroyed while a connect is
    // waiting.
    QPointer<QObject> alive(&m_lifetime);
    // Stored in the shared statics before any suspension, because _handleLine reads them whenever
    // OpenVPN asks.
    authUsername = options.username;
    authPassword = options.password;
    // This connect's number. Any later connect, disconnect or give-up raises generation, and the
    // checks before launch and in _attachManagement then end this connect.
    const int n = ++generation;
    m_connectLimit.stop();
    // Failure counting and the CONNECTED flag start fresh, so an earlier connect's state does not
    // carry over.
    attempts.reset();
    reachedConnected = false;
    lastFailure.clear();
    _emitStage(VpnStage::connecting);
    co_await _writeDiag(QStringLiteral("connect"), QStringLiteral("requested gen=%1 (用户发起连接)").arg(n));

    const OpenvpnProfileFilterResult filtered = filterOpenvpnProfile(config);
    // Refused directives stop the connect; dropped ones are only logged, and the filtered profile
    // is used.
    if (!filtered.accepted()) {
        co_await _writeDiag(QStringLiteral("connect"), QStringLiteral("profile refused: ") +
                                                           filtered.refused.join(QStringLiteral(", ")));
        if (!alive)
            co_return;
        _emitStage(VpnStage::disconnected);
        MyDialogs::error(kProfileRefused);
        co_return;
    }
    if (!filtered.dropped.isEmpty()) {
        co_await _writeDiag(QStringLiteral("connect"), QStringLiteral("profile: left out ") +
                                                           filtered.dropped.join(QStringLiteral(", ")));
    }

    const std::optional<QString> directory = OpenvpnProfileDirs::create();
    // value_or keeps the expression valid when no directory was made; the check below then fails
    // before the path is used.
    const QString profilePath = directory.value_or(QString()) + QStringLiteral("/config.ovpn");
    if (!directory ||
        !writeFile(profilePath, profileWithAdditions(filtered.profile, options.username).toUtf8())) {
        if (!alive)
            co_return;
        _emitStage(VpnStage::disconnected);
        MyDialogs::error(kLaunchFailed);
        co_return;
    }
    // Read once here; killSwitchActive takes the value only once the launch is about to be
    // attempted.
    const bool killSwitch = KillSwitch::enabled();
    const QStringList arguments =
        openvpnArguments(profilePath, *directory + QStringLiteral("/openvpn.log"), killSwitch);

    // First the installed launcher is tried. If sudo still wants a password, one
    // administrator-authorised install runs and the check is repeated.
    std::optional<QString> executable = co_await _rootOpenvpnIfEnabled();
    if (!executable) {
        const bool installed = co_await enablePasswordless();
        if (installed)
            executable = co_await _rootOpenvpnIfEnabled();
    }
    if (!alive)
        co_return;
    // With no usable launcher, the stage returns to disconnected without any further notice here.
    if (!executable) {
        _emitStage(VpnStage::disconnected);
        co_return;
    }

    // Any OpenVPN still answering on the management port is told to stop before the new one
    // starts.
    co_await _terminateStale();
    if (!alive)
        co_return;
    // A disconnect or a newer connect arrived during the waits above; nothing has been launched
    // yet, so there is nothing to stop.
    if (generation != n) {
        co_await _writeDiag(QStringLiteral("connect"),
                            QStringLiteral("superseded gen=%1 (启动前被取代)").arg(n));
        co_return;
    }
    // Earlier profile directories are removed only once this connect has passed the generation
    // check.
    OpenvpnProfileDirs::removeEarlier(*directory);
    killSwitchActive = killSwitch;
    openvpnLogPath = *directory + QStringLiteral("/openvpn.log");
    // A new log starts at offset 0 for _copyLauncherLines.
    openvpnLogSeen = 0;
    if (killSwitch)
        co_await _writeDiag(QStringLiteral("connect"), QStringLiteral("kill switch on"));
    // Only the start of the detached sudo is checked here; whether OpenVPN actually listens shows
    // in _attachManagement.
    if (!_launchSudo(*executable, arguments)) {
        _emitStage(VpnStage::disconnected);
        MyDialogs::error(kLaunchFailed);
        co_return;
    }
    // Attaching also arms the connect time limit for generation n.
    co_await _attachManagement(n);
}

void MacVpnBackend::disconnect() {
    // Raising the counter makes any connect still in progress give up before launch, or stop what
    // it launched.
    const int n = ++generation;
    m_connectLimit.stop();
    // _writeDiag and _stopVpn are called here without being awaited.
    _writeDiag(QStringLiteral("disconnect"), QStringLiteral("requested gen=%1 (用户发起断开)").arg(n));
    _stopVpn();
}

// Yields the launcher path only when three things hold: it exists, it is in the launcher layout,
// and `sudo -n path --version` finishes within kSudoCheckLimit. Sudo's error output must also not
// ask for a password; the exit code itself is not read.
QCoro::Task<std::optional<QString>> MacVpnBackend::_rootOpenvpnIfEnabled() {
    const QString path = rootOpenvpnPath();
    if (!QFileInfo::exists(path))
        co_return std::nullopt;
    if (!launcherInstalled()) {
        co_await _writeDiag(
            QStringLiteral("connect"),
            QStringLiteral("older installation without launcher found; it is replaced on the next "
                           "installation"));
        co_return std::nullopt;
    }
    QProcess sudo;
    sudo.setStandardInputFile(QProcess::nullDevice());
    sudo.setStandardOutputFile(QProcess::nullDevice());
    const QStringList arguments = {QStringLiteral("-n"), path, QStringLiteral("--version")};
    if (!co_await qCoro(sudo).start(QStringLiteral("sudo"), arguments))
        co_return std::nullopt;
    if (!co_await qCoro(sudo).waitForFinished(kSudoCheckLimit)) {
        sudo.kill();
        co_await qCoro(sudo).waitForFinished(1s);
        co_return std::nullopt;
    }
    // The output is lower-cased so sudo's messages match whatever their capitalisation.
    const QString error = QString::fromUtf8(sudo.readAllStandardError()).toLower();
    if (error.contains(QLatin1String("password is required")) || error.contains(QLatin1String("a password")))
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<bool> MacVpnBackend::isPasswordlessEnabled() {
    co_return (co_await _rootOpenvpnIfEnabled()).has_value();
}

QCoro::Task<std::optional<QString>> MacVpnBackend::bundledOpenvpnPath() {
    const OpenvpnPlatform* platform = OpenvpnPlatform::current();
    co_return platform ? platform->bundledOpenvpnPath() : std::nullopt;
}

QCoro::Task<bool> MacVpnBackend::enablePasswordless() {
    const std::optional<QString> bundled = co_await bundledOpenvpnPath();
    OpenvpnPlatform* platform = OpenvpnPlatform::current();
    const std::optional<QString> launcher = platform ? platform->bundledLauncherPath() : std::nullopt;
    // Without a platform, bundled binary or bundled launcher there is nothing to install.
    if (!bundled || !launcher || !platform) {
        MyDialogs::error(kNoBundledOpenvpn);
        co_return false;
    }
    const QString userName = platform->userName();
    // An empty user name ends the setup with no notice.
    if (userName.isEmpty())
        co_return false;

    OpenvpnInstallScript script;
    script.userName = userName;
    script.sourceIsDirectory = platform->installsWholeDirectory();
    // Platforms that install the whole directory copy the folder holding the bundled binary;
    // others copy the binary alone.
    script.source = script.sourceIsDirectory ? QFileInfo(*bundled).absolutePath() : *bundled;
    script.launcher = *launcher;
    script.installDirectory = Config::value(Setting::OpenvpnInstallDir);
    script.sudoersFile = Config::value(Setting::SudoersFile);
    script.rootGroup = platform->rootGroup();

    QTemporaryDir setup(QDir::tempPath() + QStringLiteral("/corvavpn_setup_XXXXXX"));
    // The directory, with install.sh inside, stays on disk after this function returns.
    setup.setAutoRemove(false);
    const QString scriptPath = setup.path() + QStringLiteral("/install.sh");
    const bool written = setup.isValid() && writeFile(scriptPath, script.text().toUtf8());
    // When writing failed, exitCode is -1 and no administrator prompt runs.
    const int exitCode = written ? co_await platform->runAsAdministrator(scriptPath) : -1;
    // Success also requires the new install to pass the same passwordless check that connect uses.
    const bool usable = exitCode == 0 && co_await isPasswordlessEnabled();
    if (!usable) {
        MyDialogs::error(kPasswordlessFailed);
        co_return false;
    }
    MyDialogs::success(kPasswordlessEnabled);
    co_return true;
}

void MacVpnBackend::_dropPersistentConnection() {
    QTcpSocket* persistent = managementSocket.data();
    if (!persistent)
        return;
    // Cleared before the signals are cut and the socket released, so _release no longer finds it
    // as managementSocket.
    managementSocket.clear();
    connectedSince.reset();
    QObject::disconnect(persistent, nullptr, nullptr, nullptr);
    OpenvpnManagementPort::sendSigterm(*persistent);
    _release(persistent);
}

QCoro::Task<> MacVpnBackend::_terminateStale() {
    // OpenVPN serves one management client at a time: while this process still holds a
    // connection, a fresh one would wait unheard.
    _dropPersistentConnection();
    // A short limit, so a port with nothing listening delays the connect by at most half a second.
    std::unique_ptr<QTcpSocket> socket = co_await OpenvpnManagementPort::open(500ms);
    if (!socket)
        co_return;
    OpenvpnManagementPort::sendSigterm(*socket);
    // The socket is closed only when pauseFor returns true; otherwise it goes away with its
    // unique_ptr.
    if (co_await pauseFor(700ms))
        socket->close();
}

bool MacVpnBackend::_launchSudo(const QString& executable, const QStringList& arguments) {
    QProcess sudo;
    sudo.setProgram(QStringLiteral("sudo"));
    // -n makes sudo fail instead of prompting; the launcher path comes before OpenVPN's own
    // arguments.
    sudo.setArguments(QStringList{QStringLiteral("-n"), executable} + arguments);
    // A detached child would otherwise inherit this process's pipes.
    sudo.setStandardInputFile(QProcess::nullDevice());
    sudo.setStandardOutputFile(QProcess::nullDevice());
    sudo.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so OpenVPN is not tied to this short-lived QProcess; true only means that sudo
    // started.
    return sudo.startDetached();
}

QCoro::Task<> MacVpnBackend::_stopVpn() {
    QPointer<QObject> alive(&m_lifetime);
    // The held connection is taken and the shared fields are cleared first, so nothing points at
    // it during the pauses below.
    QTcpSocket* persistent = managementSocket.data();
    managementSocket.clear();
    connectedSince.reset();
    QString message =
        QStringLiteral("persistent=%1; ").arg(persistent ? QStringLiteral("true") : QStringLiteral("false"));
    if (persistent) {
        // This stop owns the connection's end now; its close is no tunnel event.
        QObject::disconnect(persistent, nullptr, nullptr, nullptr);
        if (OpenvpnManagementPort::sendSigterm(*persistent))
            message += QStringLiteral("sent-on-persistent; ");
        else
            message += QStringLiteral("persistent-err=%1; ").arg(persistent->errorString());
        _release(persistent);
    }
    // The stop outlives this backend, but not the program.
    if (!co_await pauseFor(300ms))
        co_return;
    // A second SIGTERM over a new connection reaches whatever OpenVPN now listens on the port, not
    // only the one this process held.
    co_await _sigtermFresh();
    message += QStringLiteral("fresh-sent; ");
    if (!co_await pauseFor(600ms))
        co_return;
    // Diagnostic only: records whether anything still answers on the port after both signals.
    const bool stillUp = (co_await OpenvpnManagementPort::open(1s)) != nullptr;
    message += QStringLiteral("after: port_stillUp=%1")
                   .arg(stillUp ? QStringLiteral("true") : QStringLiteral("false"));
    // A stop ends the kill switch too, also when OpenVPN was gone already.
    if (killSwitchActive || KillSwitch::enabled()) {
        // Cleared before the removal; the table is removed whether the running OpenVPN used it or
        // only the setting is on.
        killSwitchActive = false;
        const bool removed = co_await KillSwitch::removeTable();
        co_await _writeDiag(QStringLiteral("disconnect"),
                            removed ? QStringLiteral("kill switch off")
                                    : QStringLiteral("kill switch: table not removed"));
    }
    // One line sums up the stop, for example "persistent=true; sent-on-persistent; fresh-sent;
    // after: port_stillUp=false".
    co_await _writeDiag(QStringLiteral("disconnect"), message);
    // The stage goes out only while the backend still exists; the steps above run either way.
    if (alive)
        _emitStage(VpnStage::disconnected);
}

QCoro::Task<> MacVpnBackend::_sigtermFresh() {
    // Waits up to two seconds for the port; when nothing listens, there is nothing to stop.
    std::unique_ptr<QTcpSocket> socket = co_await OpenvpnManagementPort::open(2s);
    if (!socket)
        co_return;
    OpenvpnManagementPort::sendSigterm(*socket);
    if (co_await pauseFor(200ms))
        socket->close();
}

void MacVpnBackend::_copyLauncherLines() {
    QFile log(openvpnLogPath);
    // Having no log path yet, an unreadable log or a failed seek leaves nothing to copy.
    if (openvpnLogPath.isEmpty() || !log.open(QIODevice::ReadOnly) || !log.seek(openvpnLogSeen))
        return;
    // A small file in the profile directory; at most the last 64 KiB are looked at.
    if (log.size() - openvpnLogSeen > (1 << 16))
        log.seek(log.size() - (1 << 16));
    const QByteArray added = log.readAll();
    // Only whole lines are handled, and a trailing partial line waits for next time. For example,
    // with openvpnLogSeen 100, a 250-byte file and the last newline at index 139 of the 150 new
    // bytes, complete is 140 and openvpnLogSeen becomes 240.
    const qsizetype complete = added.lastIndexOf('\n') + 1;
    openvpnLogSeen = log.pos() - (added.size() - complete);
    for (const QByteArray& line : added.left(complete).split('\n')) {
        // mid(10) drops the ten-character "corvavpn: " prefix; all other lines are skipped.
        if (line.startsWith("corvavpn: "))
            VpnDiagLog::append(QStringLiteral("tunnel"), QString::fromUtf8(line.mid(10)));
    }
}

// Appends synchronously; as a task it can be co_awaited in sequence with the caller's other steps.
QCoro::Task<> MacVpnBackend::_writeDiag(QString tag, QString message) {
    VpnDiagLog::append(tag, message);
    co_return;
}
