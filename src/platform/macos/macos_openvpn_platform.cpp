/*
 * Finds OpenVPN and its launcher inside the application bundle, runs a shell script with
 * administrator rights through an osascript prompt, and finds which user owns the far end of a
 * loopback TCP connection. bundledLauncherPath starts from bundledOpenvpnPath, so no launcher is
 * found without OpenVPN. loopbackPeerOwner reads the kernel's TCP socket list through sysctl and
 * walks its records.
 */
#include "macos_openvpn_platform.h"

#include "services/vpn/openvpn_install_script.h"
#include "user_account.h"

#include <QCoreApplication>
#include <QCoroProcess>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <netinet/in.h>
#include <netinet/in_pcb.h>
#include <netinet/tcp_var.h>
#include <sys/socketvar.h>
#include <sys/sysctl.h>

#include <vector>

using namespace std::chrono_literals;

namespace {
// `text` inside an AppleScript string literal.
QString appleScriptEscaped(QString text) {
    // Backslashes are doubled before quotes are escaped, because the other order would also double
    // the backslash placed before each quote; a"b becomes a\"b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return text;
}
} // namespace

std::optional<QString> MacosOpenvpnPlatform::bundledOpenvpnPath() const {
    // From Contents/MacOS/<executable> up to Contents.
    QDir contents = QFileInfo(QCoreApplication::applicationFilePath()).dir();
    if (!contents.cdUp())
        return std::nullopt;
    const QString path = contents.absolutePath() + QStringLiteral("/Resources/openvpn/openvpn");
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

std::optional<QString> MacosOpenvpnPlatform::bundledLauncherPath() const {
    // Beside the bundled OpenVPN, in the same resource directory.
    const std::optional<QString> openvpn = bundledOpenvpnPath();
    if (!openvpn)
        return std::nullopt;
    const QString path = QFileInfo(*openvpn).absolutePath() + QStringLiteral("/corvavpn-openvpn-launcher");
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QString MacosOpenvpnPlatform::userName() const {
    return currentUserName();
}

QCoro::Task<int> MacosOpenvpnPlatform::runAsAdministrator(QString scriptPath) {
    // Two layers of quoting: the path is quoted for the shell, then the whole command is escaped
    // to sit inside the AppleScript string literal.
    const QString shellCommand = QStringLiteral("/bin/sh ") + shellQuoted(scriptPath);
    const QString appleScript = QStringLiteral("do shell script \"%1\" with administrator privileges")
                                    .arg(appleScriptEscaped(shellCommand));
    QProcess osascript;
    osascript.setStandardInputFile(QProcess::nullDevice());
    const QStringList arguments = {QStringLiteral("-e"), appleScript};
    if (!co_await qCoro(osascript).start(QStringLiteral("osascript"), arguments))
        co_return -1;
    // The system's prompt waits for a person.
    if (!co_await qCoro(osascript).waitForFinished(5min)) {
        // After five minutes the prompt is abandoned; the process is killed and given one second
        // to end.
        osascript.kill();
        co_await qCoro(osascript).waitForFinished(1s);
        co_return -1;
    }
    co_return osascript.exitStatus() == QProcess::NormalExit ? osascript.exitCode() : -1;
}

std::optional<uint> MacosOpenvpnPlatform::loopbackPeerOwner(quint16 localPort, quint16 peerPort) const {
    // The list is a run of records, each starting with its length and kind; the records of one
    // socket come together: its control block (ports) and then its socket (owner).
    size_t size = 0;
    // A first call with no buffer only reports the size the list needs.
    if (::sysctlbyname("net.inet.tcp.pcblist_n", nullptr, &size, nullptr, 0) != 0 || size == 0)
        return std::nullopt;
    // A quarter more room for sockets opened between the two calls: 8000 bytes gives a 10000-byte
    // buffer, and size then becomes the length actually written.
    std::vector<char> buffer(size + size / 4);
    size = buffer.size();
    if (::sysctlbyname("net.inet.tcp.pcblist_n", buffer.data(), &size, nullptr, 0) != 0)
        return std::nullopt;
    const auto* head = reinterpret_cast<const xinpgen*>(buffer.data());
    size_t offset = head->xig_len;
    bool peerBlock = false;
    while (offset + sizeof(xinpgen) <= size) {
        const auto* record = reinterpret_cast<const xinpgen*>(buffer.data() + offset);
        // A record no longer than a header, such as the closing one, ends the walk; this also
        // keeps a zero length from looping forever.
        if (record->xig_len <= sizeof(xinpgen))
            break;
        const u_int32_t kind = reinterpret_cast<const u_int32_t*>(record)[1];
        // Each control block sets peerBlock again, so the socket record after it yields an owner
        // only when that block matched.
        if (kind == XSO_INPCB) {
            const auto* pcb = reinterpret_cast<const xinpcb_n*>(record);
            // The peer's socket: its local port is the one we connected to, its foreign port ours.
            peerBlock = ntohs(pcb->inp_lport) == peerPort && ntohs(pcb->inp_fport) == localPort &&
                        ((pcb->inp_vflag & INP_IPV4) ? ntohl(pcb->inp_laddr.s_addr) == INADDR_LOOPBACK
                                                     : IN6_IS_ADDR_V4MAPPED(&pcb->in6p_laddr));
        } else if (kind == XSO_SOCKET && peerBlock) {
            return uint(reinterpret_cast<const xsocket_n*>(record)->so_uid);
        }
        // Records are padded to 8 bytes, so a length of 141 advances 144.
        offset += (record->xig_len + 7) & ~size_t(7);
    }
    return std::nullopt;
}
