/*
 * Filters an OpenVPN profile before a root OpenVPN reads it. filterOpenvpnProfileBytes first
 * rejects NUL bytes and over-long lines. It then splits the text into lines and lets Filter walk
 * them, tokenizing each one with splitOpenvpnLineBytes. Block tags either recurse once for a
 * top-level connection, are copied whole when allowed, or are dropped with their content. Each
 * directive is judged against the kRefused, kAllowed and kFileOrInline name sets. Kept lines are
 * joined back unchanged, while dropped names and refusal reasons are collected in the result.
 */
#include "openvpn_profile_rules.h"

#include <algorithm>
#include <set>

namespace {

using Names = std::set<std::string_view>;

// Client options that are safe as written (some get an argument check in judge).
const Names kAllowed = {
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
const Names kFileOrInline = {
    "ca",           "cert",        "key",    "tls-auth", "tls-crypt",
    "tls-crypt-v2", "extra-certs", "pkcs12", "secret",   "crl-verify",
};

// Blocks whose content is key material or credentials, not a file name or a command.
const Names kInlineBlocks = {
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
const Names kRefused = {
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

// isspace() in the C locale, plus the string's end, as OpenVPN's parser sees blanks.
bool isOpenvpnBlank(unsigned char c) {
    // '\0' counts as a blank, so the final NUL that splitOpenvpnLineBytes reads ends an unquoted
    // word.
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Used for the providers arguments: "legacy" passes, while "/lib/x.so", "./x" and "../x" fail,
// because of the '/' or the leading dot.
bool isPlainName(std::string_view text) {
    if (text.empty() || text.front() == '.')
        return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

// Splits on '\n' only, so any '\r' stays in the line and the tokenizer reads it as a blank.
// "a\nb\n" gives {"a", "b", ""}, and rejoining with '\n' restores the trailing newline.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// OpenVPN ends an inline block at the first line that, after leading blanks, starts with the
// closing tag; the rest of that line is ignored.
bool closesBlock(std::string_view line, std::string_view closing) {
    std::size_t i = 0;
    while (i < line.size() && isOpenvpnBlank(static_cast<unsigned char>(line[i])))
        ++i;
    // With closing "</ca>", the line "  </ca> junk" closes the block.
    return line.substr(i).substr(0, closing.size()) == closing;
}

// m_firstLine is shared across the recursive run calls. A byte-order mark is therefore stripped
// only on the file's first line, not on the first line of a connection block.
class Filter {
public:
    explicit Filter(OpenvpnProfileRulesResult& result) : m_result(result) {}

    void run(const std::vector<std::string_view>& lines, bool insideConnection,
             std::vector<std::string_view>& kept) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::string_view line = lines[i];
            // OpenVPN skips a UTF-8 byte-order mark at the very start of the file.
            std::string_view parsed = line;
            if (m_firstLine && parsed.substr(0, 3) == "\xEF\xBB\xBF")
                parsed.remove_prefix(3);
            m_firstLine = false;
            OpenvpnLineWords split = splitOpenvpnLineBytes(parsed);
            // The line is left out and the walk goes on, so every refusal reason is collected.
            if (!split.readable) {
                m_result.refused.emplace_back("unreadable line");
                continue;
            }
            // Blank and comment-only lines are kept exactly as written.
            if (split.words.empty()) {
                kept.push_back(line);
                continue;
            }
            std::string tag;
            if (openvpnBlockTag(split.words, &tag)) {
                const std::string closing = "</" + tag + ">";
                std::size_t end = i + 1;
                while (end < lines.size() && !closesBlock(lines[end], closing))
                    ++end;
                // A block with no end stops this walk. Lines after the tag are neither kept nor
                // judged.
                if (end >= lines.size()) {
                    m_result.refused.push_back("<" + tag + "> without end");
                    return;
                }
                const std::vector<std::string_view> content(lines.begin() + std::ptrdiff_t(i) + 1,
                                                            lines.begin() + std::ptrdiff_t(end));
                // "connection" is not among kInlineBlocks, so a connection block nested inside
                // another one falls through to the dropped branch below.
                if (tag == "connection" && !insideConnection) {
                    kept.push_back(line);
                    run(content, true, kept);
                    kept.push_back(lines[end]);
                } else if (openvpnInlineBlockAllowed(tag)) {
                    // The tag lines and the content are copied verbatim. The content is never
                    // tokenized or judged.
                    kept.insert(kept.end(), lines.begin() + std::ptrdiff_t(i),
                                lines.begin() + std::ptrdiff_t(end) + 1);
                } else {
                    m_result.dropped.push_back("<" + tag + ">");
                }
                // Skips the content and the closing line. A dropped block loses both.
                i = end;
                continue;
            }
            std::string why;
            switch (judgeOpenvpnDirective(split.words, &why)) {
            case OpenvpnDirectiveVerdict::keep:
                kept.push_back(line);
                break;
            case OpenvpnDirectiveVerdict::drop:
                m_result.dropped.push_back(why);
                break;
            case OpenvpnDirectiveVerdict::refuse:
                m_result.refused.push_back(why);
                break;
            }
        }
    }

private:
    OpenvpnProfileRulesResult& m_result;
    bool m_firstLine = true;
};

} // namespace

OpenvpnLineWords splitOpenvpnLineBytes(std::string_view line) {
    // The parser sees a C string: a NUL byte ends the line.
    line = line.substr(0, line.find('\0'));
    enum State { initial, unquoted, quoted, singleQuoted };
    constexpr std::size_t kMaxWordBytes = 256;
    OpenvpnLineWords result;
    std::string word;
    State state = initial;
    bool backslash = false;
    // Like OpenVPN, the terminating NUL is read too: it ends an unquoted word.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const unsigned char in = i < line.size() ? static_cast<unsigned char>(line[i]) : '\0';
        unsigned char out = 0;
        // Inside single quotes a backslash is an ordinary byte.
        if (!backslash && in == '\\' && state != singleQuoted) {
            backslash = true;
        } else {
            bool done = false;
            if (state == initial) {
                if (!isOpenvpnBlank(in)) {
                    // ';' or '#' ends the line only where a word would begin, so "a#b" stays one
                    // word.
                    if (in == ';' || in == '#')
                        break; // comment, also after a backslash
                    if (!backslash && in == '"') {
                        state = quoted;
                    } else if (!backslash && in == '\'') {
                        state = singleQuoted;
                    } else {
                        out = in;
                        state = unquoted;
                    }
                }
            } else if (state == unquoted) {
                if (!backslash && isOpenvpnBlank(in))
                    done = true;
                else
                    out = in;
            } else if (state == quoted) {
                if (!backslash && in == '"')
                    done = true;
                else
                    out = in;
            } else if (in == '\'') {
                done = true;
            } else {
                out = in;
            }
            // A finished word is pushed even when it is empty, so `""` yields one empty word.
            if (done) {
                result.words.push_back(std::move(word));
                word.clear();
                state = initial;
            }
            // A backslash escapes only a backslash, a double quote or a blank.
            if (backslash && out != 0 && !(out == '\\' || out == '"' || isOpenvpnBlank(out))) {
                result.readable = false;
                return result;
            }
            backslash = false;
        }
        if (out != 0) {
            // Checked before appending: the 257th byte of a word fails.
            if (word.size() >= kMaxWordBytes) {
                result.readable = false;
                return result;
            }
            word.push_back(static_cast<char>(out));
        }
        // Words after kOpenvpnMaxWords are not read.
        if (result.words.size() >= kOpenvpnMaxWords)
            break;
    }
    // An unquoted word is always closed by the final NUL. Only an open quote, or an escaped end,
    // leaves a state other than initial.
    if (state != initial)
        result.readable = false;
    return result;
}

// "--remote" becomes "remote". A bare "--" is returned unchanged.
std::string_view openvpnOptionName(std::string_view firstWord) {
    if (firstWord.size() >= 3 && firstWord.substr(0, 2) == "--")
        firstWord.remove_prefix(2);
    return firstWord;
}

// A block tag is one word in angle brackets, with or without "--": "<ca>" and "--<ca>" both give
// "ca", while "<ca> x" is not a tag.
bool openvpnBlockTag(const std::vector<std::string>& words, std::string* tag) {
    if (words.size() != 1)
        return false;
    const std::string_view word = openvpnOptionName(words.front());
    if (word.size() < 2 || word.front() != '<' || word.back() != '>')
        return false;
    *tag = std::string(word.substr(1, word.size() - 2));
    return true;
}

bool openvpnInlineBlockAllowed(std::string_view tag) {
    return kInlineBlocks.count(tag) > 0;
}

// words must not be empty; the caller passes only lines that have words. Refusal is checked before
// the allow-list, so a name on kRefused never reaches the argument checks. "ca /etc/ca.pem" is
// refused as "ca (local file)", while a bare "ca" is kept.
OpenvpnDirectiveVerdict judgeOpenvpnDirective(const std::vector<std::string>& words, std::string* why) {
    const std::string_view name = openvpnOptionName(words.front());
    const std::size_t arguments = words.size() - 1;
    *why = std::string(name);
    if (kRefused.count(name))
        return OpenvpnDirectiveVerdict::refuse;
    if (!kAllowed.count(name))
        return OpenvpnDirectiveVerdict::drop;
    const std::string localFile = std::string(name) + " (local file)";
    if (kFileOrInline.count(name) && arguments > 0) {
        *why = localFile;
        return OpenvpnDirectiveVerdict::refuse;
    }
    // "auth-user-pass creds.txt" is dropped rather than refused, so the profile still loads
    // without it.
    if (name == "auth-user-pass" && arguments > 0) {
        *why = localFile; // credentials come over the management interface
        return OpenvpnDirectiveVerdict::drop;
    }
    if (name == "askpass" && arguments > 0) {
        *why = localFile;
        return OpenvpnDirectiveVerdict::refuse;
    }
    // With more than two arguments words[3] exists; it is the proxy's authentication argument.
    // "http-proxy h 8080 auto" is kept, while "http-proxy h 8080 pass.txt" is refused.
    if (name == "http-proxy" && arguments > 2) {
        static const Names inlineAuth = {"auto", "auto-nct", "stdin"};
        if (!inlineAuth.count(words[3])) {
            *why = localFile;
            return OpenvpnDirectiveVerdict::refuse;
        }
    }
    if (name == "socks-proxy" && arguments > 2) {
        *why = localFile;
        return OpenvpnDirectiveVerdict::refuse;
    }
    if (name == "providers") {
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (!isPlainName(words[i])) {
                *why = std::string(name) + " (module path)";
                return OpenvpnDirectiveVerdict::refuse;
            }
        }
    }
    // On keep, why is left empty.
    why->clear();
    return OpenvpnDirectiveVerdict::keep;
}

OpenvpnProfileRulesResult filterOpenvpnProfileBytes(std::string_view profile) {
    OpenvpnProfileRulesResult result;
    // What OpenVPN would read differently from the lines below: refuse, do not guess.
    if (profile.find('\0') != std::string_view::npos) {
        result.refused.emplace_back("NUL byte");
        return result;
    }
    const std::vector<std::string_view> lines = splitLines(profile);
    for (const std::string_view line : lines) {
        // The length limit is checked on the raw line before any tokenizing, and the first
        // over-long line ends filtering with nothing kept.
        if (line.size() > kOpenvpnMaxLineBytes) {
            result.refused.push_back("line longer than " + std::to_string(kOpenvpnMaxLineBytes) + " bytes");
            return result;
        }
    }
    std::vector<std::string_view> kept;
    Filter(result).run(lines, false, kept);
    // Lines are joined with '\n' between them, keeping their original bytes, including a
    // byte-order mark or a '\r'.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result.profile.push_back('\n');
        result.profile.append(kept[i]);
    }
    return result;
}
