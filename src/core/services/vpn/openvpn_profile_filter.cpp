#include "openvpn_profile_filter.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Client options that are safe as written (some get an argument check below).
const QSet<QString> kAllowed = {
    "client",
    "pull",
    "tls-client",
    "dev",
    "dev-type",
    "proto",
    "remote",
    "port",
    "rport",
    "lport",
    "local",
    "bind",
    "nobind",
    "float",
    "resolv-retry",
    "remote-random",
    "remote-random-hostname",
    "connect-retry",
    "connect-retry-max",
    "connect-timeout",
    "server-poll-timeout",
    "cipher",
    "data-ciphers",
    "data-ciphers-fallback",
    "ncp-ciphers",
    "ncp-disable",
    "auth",
    "comp-lzo",
    "compress",
    "allow-compression",
    "comp-noadapt",
    "verb",
    "mute",
    "mute-replay-warnings",
    "persist-key",
    "persist-tun",
    "persist-local-ip",
    "persist-remote-ip",
    "remote-cert-tls",
    "remote-cert-ku",
    "remote-cert-eku",
    "ns-cert-type",
    "verify-x509-name",
    "peer-fingerprint",
    "verify-hash",
    "auth-nocache",
    "auth-retry",
    "reneg-sec",
    "reneg-bytes",
    "reneg-pkts",
    "tun-mtu",
    "tun-mtu-extra",
    "tun-max-mtu",
    "link-mtu",
    "mtu-disc",
    "fragment",
    "mssfix",
    "sndbuf",
    "rcvbuf",
    "fast-io",
    "keepalive",
    "ping",
    "ping-restart",
    "ping-exit",
    "ping-timer-rem",
    "inactive",
    "explicit-exit-notify",
    "tls-version-min",
    "tls-version-max",
    "tls-cipher",
    "tls-ciphersuites",
    "tls-groups",
    "tls-cert-profile",
    "tls-timeout",
    "hand-window",
    "tran-window",
    "tls-exit",
    "ecdh-curve",
    "key-direction",
    "key-method",
    "route",
    "route-ipv6",
    "route-gateway",
    "route-ipv6-gateway",
    "route-metric",
    "route-delay",
    "route-nopull",
    "redirect-gateway",
    "redirect-private",
    "block-outside-dns",
    "block-ipv6",
    "dhcp-option",
    "dns",
    "pull-filter",
    "ifconfig",
    "ifconfig-ipv6",
    "ifconfig-nowarn",
    "topology",
    "tun-ipv6",
    "allow-pull-fqdn",
    "http-proxy",
    "http-proxy-option",
    "http-proxy-retry",
    "http-proxy-timeout",
    "socks-proxy",
    "socks-proxy-retry",
    "machine-readable-output",
    "txqueuelen",
    "tcp-nodelay",
    "disable-dco",
    "replay-window",
    "no-replay",
    "push-peer-info",
    "static-challenge",
    "single-session",
    "passtos",
    "mark",
    "auth-user-pass",
    "askpass",
    "ca",
    "cert",
    "key",
    "tls-auth",
    "tls-crypt",
    "tls-crypt-v2",
    "extra-certs",
    "pkcs12",
    "secret",
    "crl-verify",
    "providers",
    "windows-driver",
    "ip-win32",
    "register-dns",
    "route-method",
};

// Options whose argument, when given on a line, names a local file; only their <tag> blocks pass.
const QSet<QString> kFileOrInline = {
    "ca",           "cert",        "key",    "tls-auth", "tls-crypt",
    "tls-crypt-v2", "extra-certs", "pkcs12", "secret",   "crl-verify",
};

// Blocks whose content is key material or credentials, not a file name or a command.
const QSet<QString> kInlineBlocks = {
    "ca",
    "cert",
    "key",
    "tls-auth",
    "tls-crypt",
    "tls-crypt-v2",
    "extra-certs",
    "pkcs12",
    "secret",
    "crl-verify",
    "auth-user-pass",
    "http-proxy-user-pass",
    "peer-fingerprint",
};

// Directives a profile cannot work without once written, but that load code, read local files or
// make it something other than a client tunnel.
const QSet<QString> kRefused = {
    "config",
    "plugin",
    "pkcs11-providers",
    "pkcs11-id",
    "pkcs11-id-management",
    "cryptoapicert",
    "capath",
    "genkey",
    "mktun",
    "rmtun",
    "show-ciphers",
    "show-digests",
    "show-tls",
    "show-engines",
    "show-curves",
    "show-groups",
    "test-crypto",
    "server",
    "server-bridge",
    "server-ipv6",
    "mode",
    "tls-server",
    "dh",
    "client-config-dir",
    "ccd-exclusive",
    "ifconfig-pool",
    "ifconfig-pool-persist",
    "ifconfig-ipv6-pool",
    "push",
    "push-reset",
    "duplicate-cn",
    "client-to-client",
    "max-clients",
    "verify-client-cert",
    "auth-gen-token",
    "auth-gen-token-secret",
    "username-as-common-name",
    "port-share",
    "auth-user-pass-optional",
};

struct Verdict {
    enum Kind { keep, drop, refuse } kind;
    QString why;
};

bool isPlainName(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(text).hasMatch() && !text.startsWith(QLatin1Char('.'));
}

Verdict judge(const QStringList& tokens) {
    const QString& name = tokens.first();
    const qsizetype arguments = tokens.size() - 1;
    if (kRefused.contains(name))
        return {Verdict::refuse, name};
    if (!kAllowed.contains(name))
        return {Verdict::drop, name};
    if (kFileOrInline.contains(name) && arguments > 0)
        return {Verdict::refuse, name + QStringLiteral(" (local file)")};
    if (name == QLatin1String("auth-user-pass") && arguments > 0)
        return {Verdict::drop, name + QStringLiteral(" (local file)")}; // credentials come over management
    if (name == QLatin1String("askpass") && arguments > 0)
        return {Verdict::refuse, name + QStringLiteral(" (local file)")};
    if (name == QLatin1String("http-proxy") && arguments > 2) {
        static const QSet<QString> inlineAuth = {"auto", "auto-nct", "stdin"};
        if (!inlineAuth.contains(tokens.at(3)))
            return {Verdict::refuse, name + QStringLiteral(" (local file)")};
    }
    if (name == QLatin1String("socks-proxy") && arguments > 2)
        return {Verdict::refuse, name + QStringLiteral(" (local file)")};
    if (name == QLatin1String("providers")) {
        for (qsizetype i = 1; i < tokens.size(); ++i) {
            if (!isPlainName(tokens.at(i)))
                return {Verdict::refuse, name + QStringLiteral(" (module path)")};
        }
    }
    return {Verdict::keep, {}};
}

QString optionName(QStringList& tokens) {
    if (tokens.first().startsWith(QLatin1String("--")))
        tokens.first().remove(0, 2);
    return tokens.first();
}

// The tag of a "<tag>" line (one token between angle brackets), or "".
QString blockTag(const QStringList& tokens) {
    if (tokens.size() != 1)
        return {};
    const QString& token = tokens.first();
    if (token.size() > 2 && token.startsWith(QLatin1Char('<')) && token.endsWith(QLatin1Char('>')))
        return token.mid(1, token.size() - 2);
    return {};
}

void filterLines(const QStringList& lines, bool insideConnection, QStringList& kept,
                 OpenvpnProfileFilterResult& result) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        bool complete = true;
        QStringList tokens = splitOpenvpnLine(line, &complete);
        if (!complete) {
            result.refused << QStringLiteral("unterminated quote");
            continue;
        }
        if (tokens.isEmpty()) {
            kept << line;
            continue;
        }
        optionName(tokens);
        const QString tag = blockTag(tokens);
        if (!tag.isEmpty()) {
            const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
            qsizetype end = i + 1;
            while (end < lines.size() && !lines.at(end).trimmed().startsWith(closing))
                ++end;
            if (end >= lines.size()) {
                result.refused << QStringLiteral("<%1> without end").arg(tag);
                return;
            }
            const QStringList content = lines.mid(i + 1, end - i - 1);
            if (tag == QLatin1String("connection") && !insideConnection) {
                kept << line;
                filterLines(content, true, kept, result);
                kept << lines.at(end);
            } else if (kInlineBlocks.contains(tag)) {
                kept << lines.mid(i, end - i + 1);
            } else {
                result.dropped << QStringLiteral("<%1>").arg(tag);
            }
            i = end;
            continue;
        }
        const Verdict verdict = judge(tokens);
        switch (verdict.kind) {
        case Verdict::keep:
            kept << line;
            break;
        case Verdict::drop:
            result.dropped << verdict.why;
            break;
        case Verdict::refuse:
            result.refused << verdict.why;
            break;
        }
    }
}

} // namespace

QStringList splitOpenvpnLine(const QString& line, bool* complete) {
    enum State { initial, unquoted, quoted, singleQuoted };
    QStringList tokens;
    QString token;
    State state = initial;
    bool backslash = false;
    for (const QChar c : line) {
        if (!backslash && c == QLatin1Char('\\') && state != singleQuoted) {
            backslash = true;
            continue;
        }
        bool done = false;
        switch (state) {
        case initial:
            if (!c.isSpace()) {
                if (c == QLatin1Char(';') || c == QLatin1Char('#')) {
                    if (complete)
                        *complete = true;
                    return tokens;
                }
                if (!backslash && c == QLatin1Char('"'))
                    state = quoted;
                else if (!backslash && c == QLatin1Char('\''))
                    state = singleQuoted;
                else {
                    token += c;
                    state = unquoted;
                }
            }
            break;
        case unquoted:
            if (!backslash && c.isSpace())
                done = true;
            else
                token += c;
            break;
        case quoted:
            if (!backslash && c == QLatin1Char('"'))
                done = true;
            else
                token += c;
            break;
        case singleQuoted:
            if (c == QLatin1Char('\''))
                done = true;
            else
                token += c;
            break;
        }
        if (done) {
            tokens << token;
            token.clear();
            state = initial;
        }
        backslash = false;
    }
    if (state == unquoted)
        tokens << token;
    if (complete)
        *complete = state == initial || state == unquoted;
    return tokens;
}

OpenvpnProfileFilterResult filterOpenvpnProfile(const QString& profile) {
    OpenvpnProfileFilterResult result;
    QStringList kept;
    filterLines(profile.split(QLatin1Char('\n')), false, kept, result);
    result.profile = kept.join(QLatin1Char('\n'));
    return result;
}
