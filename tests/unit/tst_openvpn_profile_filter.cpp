/*
 * Exercises the OpenVPN profile filter through three data-driven tests: how splitOpenvpnLine
 * splits words and sets its completeness flag, what filterOpenvpnProfile keeps, drops and refuses,
 * and which lines MacVpnBackend::profileWithAdditions appends. Each *_data slot declares named
 * columns and rows, and QtTest runs the paired slot once per row, fetching those columns. The
 * filter rows separate lines that are silently removed (dropped, named by directive) from problems
 * that reject the profile (refused). The kept text is compared only for accepted results.
 */
#include "services/vpn/mac_vpn_backend.h"
#include "services/vpn/openvpn_profile_filter.h"

#include <QTest>

class TestOpenvpnProfileFilter : public QObject {
    Q_OBJECT

private slots:
    // Rows cover blanks, comment starters, both quote kinds, backslash escapes and the word cap.
    // When a quote stays open or a backslash precedes a character it cannot escape, complete is
    // false and only the words finished before that point are returned.
    void splitsLikeOpenvpn_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<bool>("complete");

        // The leading tab and the trailing carriage return count as blanks, so they leave no empty
        // words.
        QTest::newRow("blanks") << "  \tremote  host 1194 \r" << QStringList{"remote", "host", "1194"}
                                << true;
        QTest::newRow("comment #") << "# up /bin/sh" << QStringList{} << true;
        QTest::newRow("comment ;") << "   ; up /bin/sh" << QStringList{} << true;
        QTest::newRow("comment after tokens") << "remote host # x" << QStringList{"remote", "host"} << true;
        // '#' begins a comment only at the start of a word, so inside a word it is kept as text.
        QTest::newRow("hash inside token") << "remote ho#st" << QStringList{"remote", "ho#st"} << true;
        // Inside double quotes a backslash-quote yields a literal quote, giving the middle word a
        // b" c.
        QTest::newRow("double quotes") << "verify-x509-name \"a b\\\" c\" name"
                                       << QStringList{"verify-x509-name", "a b\" c", "name"} << true;
        // Single quotes take the backslash literally, unlike the double-quote row below that
        // rejects it.
        QTest::newRow("single quotes keep backslash") << "x 'a\\b c'" << QStringList{"x", "a\\b c"} << true;
        QTest::newRow("escaped blank") << "x a\\ b" << QStringList{"x", "a b"} << true;
        QTest::newRow("open quote") << "x \"abc" << QStringList{"x"} << false;
        QTest::newRow("open single quote") << "x 'abc" << QStringList{"x"} << false;
        // The partial word "a" is not returned, so the tokens stop at "x".
        QTest::newRow("backslash before a letter is rejected") << "x a\\b" << QStringList{"x"} << false;
        QTest::newRow("backslash before a letter in quotes too") << "x \"a\\b\"" << QStringList{"x"} << false;
        QTest::newRow("escaped backslash") << "x a\\\\b" << QStringList{"x", "a\\b"} << true;
        // The backslash does not escape the '#', so the whole line is still a comment.
        QTest::newRow("backslash does not stop a comment") << "\\# x" << QStringList{} << true;
        QTest::newRow("empty quotes are a word") << "x \"\" y" << QStringList{"x", "", "y"} << true;
        QTest::newRow("quote ends a word without a blank")
            << "x \"a\"b" << QStringList{"x", "a", "b"} << true;
        // U+00A0 is not a C blank, so the whole line comes back as a single word.
        QTest::newRow("only C blanks separate") << QString::fromUtf8("up\u00A0/bin/sh")
                                                << QStringList{QString::fromUtf8("up\u00A0/bin/sh")} << true;
        QTest::newRow("vertical tab and form feed are blanks")
            << "x\vy\fz" << QStringList{"x", "y", "z"} << true;
        // There are 18 letters and only the first 16 are returned; the line still counts as
        // complete.
        QTest::newRow("sixteen words at most")
            << "a b c d e f g h i j k l m n o p q r"
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"}
            << true;
    }
    void splitsLikeOpenvpn() {
        QFETCH(QString, line);
        QFETCH(QStringList, tokens);
        QFETCH(bool, complete);
        // The flag starts as the opposite of the expected value, so the check below fails unless
        // splitOpenvpnLine actually writes it.
        bool isComplete = !complete;
        QCOMPARE(splitOpenvpnLine(line, &isComplete), tokens);
        QCOMPARE(isComplete, complete);
    }

    void filters_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("refused");

        // A client profile that uses only allowed directives and inline key blocks; the row
        // expects it back unchanged, with nothing dropped or refused.
        const QString catalogue = QStringLiteral(
            "client\ndev tun\nproto udp\nremote 198.51.100.7 1194\nresolv-retry infinite\nnobind\n"
            "persist-key\npersist-tun\ncipher AES-256-CBC\ndata-ciphers AES-256-GCM:AES-128-CBC\nauth "
            "SHA256\n"
            "comp-lzo\nverb 3\nremote-cert-tls server\nauth-user-pass\nreneg-sec 0\nkey-direction 1\n"
            "<ca>\n-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n</ca>\n"
            "<tls-auth>\n-----BEGIN OpenVPN Static key V1-----\nab\n-----END OpenVPN Static key V1-----\n"
            "</tls-auth>\n<tls-crypt>\nxy\n</tls-crypt>\n<cert>\nc\n</cert>\n<key>\nk\n</key>\n");
        QTest::newRow("catalogue profile kept whole")
            << catalogue << catalogue << QStringList{} << QStringList{};

        // Leading blanks and a "--" prefix are ignored when naming a directive. A bare
        // auth-user-pass is allowed, as in the catalogue, but one with a file argument is dropped
        // and reported as "(local file)".
        QTest::newRow("scripts and files dropped")
            << "client\nscript-security 2\nup /etc/openvpn/update-resolv-conf\n--down \"/bin/sh -c x\"\n"
               "  route-up x\nlog /tmp/x\nstatus /tmp/s\nwritepid /tmp/p\nmanagement 0.0.0.0 7505\n"
               "user nobody\ngroup nogroup\ndaemon\nsetenv opt block-outside-dns\nauth-user-pass /etc/pw\n"
               "dev tun\n"
            << "client\ndev tun\n"
            << QStringList{"script-security",
                           "up",
                           "down",
                           "route-up",
                           "log",
                           "status",
                           "writepid",
                           "management",
                           "user",
                           "group",
                           "daemon",
                           "setenv",
                           "auth-user-pass (local file)"}
            << QStringList{};

        // Kept text acts as the lines split at '\n' and rejoined after removing dropped ones.
        // "client", "foo-bar 1", "" becomes "client", "", which gives "client\n".
        QTest::newRow("unknown directive dropped") << "client\nfoo-bar 1\n"
                                                   << "client\n"
                                                   << QStringList{"foo-bar"} << QStringList{};
        QTest::newRow("directive names are case-sensitive") << "UP /bin/sh\n"
                                                            << "" << QStringList{"UP"} << QStringList{};
        // Comments and empty lines pass through verbatim, and a missing final newline is not
        // added.
        QTest::newRow("comments and blank lines stay")
            << "# a\n\n; b\nclient"
            << "# a\n\n; b\nclient" << QStringList{} << QStringList{};

        // These rows give a kept value, but filters() does not compare it unless the result
        // reports itself accepted.
        QTest::newRow("key file refused") << "client\nca /etc/ssl/ca.pem\n"
                                          << "client\n"
                                          << QStringList{} << QStringList{"ca (local file)"};
        QTest::newRow("tls-auth file refused") << "tls-auth ta.key 1\n"
                                               << "\n"
                                               << QStringList{} << QStringList{"tls-auth (local file)"};
        QTest::newRow("config include refused") << "config /etc/other.conf\n"
                                                << "\n"
                                                << QStringList{} << QStringList{"config"};
        QTest::newRow("plugin refused") << "--plugin /usr/lib/x.so\n"
                                        << "\n"
                                        << QStringList{} << QStringList{"plugin"};
        // Every refusing directive is listed, in profile order.
        QTest::newRow("server profile refused") << "mode server\ntls-server\n"
                                                << "\n"
                                                << QStringList{} << QStringList{"mode", "tls-server"};
        // The variant with a path argument is refused, while the "auto" variant passes.
        QTest::newRow("proxy auth file refused") << "http-proxy p 8080 /etc/auth\nhttp-proxy p 8080 auto\n"
                                                 << "http-proxy p 8080 auto\n"
                                                 << QStringList{} << QStringList{"http-proxy (local file)"};
        QTest::newRow("provider names pass, paths do not")
            << "providers legacy default\nproviders /tmp/evil.so\n"
            << "providers legacy default\n"
            << QStringList{} << QStringList{"providers (module path)"};
        QTest::newRow("open quote refused") << "remote \"host\n"
                                            << "" << QStringList{} << QStringList{"unreadable line"};

        // What OpenVPN would read differently from a split at line ends is refused whole.
        const QString longWord = QString(250, QLatin1Char('a'));
        // This line is also well over 254 bytes, yet only the NUL is reported. The writepid after
        // it would otherwise just be dropped, but here the whole profile is refused.
        QTest::newRow("NUL byte") << QStringLiteral("remote a 1194") + QChar(0) + longWord +
                                         "\nwritepid /tmp/p\n"
                                  << "" << QStringList{} << QStringList{"NUL byte"};
        // The line is 2 + 250 + 15 = 267 bytes, so the writepid text lies past the 254-byte limit.
        QTest::newRow("line over 254 bytes")
            << "# " + longWord + "writepid /tmp/p\nclient\n"
            << "" << QStringList{} << QStringList{"line longer than 254 bytes"};
        // 2 + 252 = 254 bytes, exactly at the limit, so the line is accepted and kept.
        QTest::newRow("254 bytes are fine")
            << "# " + QString(252, QLatin1Char('a')) + "\nclient"
            << "# " + QString(252, QLatin1Char('a')) + "\nclient" << QStringList{} << QStringList{};
        // The length check also applies inside inline blocks: 250 'A's plus "</ca>" make a
        // 255-byte line.
        QTest::newRow("long line inside a block")
            << "<ca>\n" + QString(250, QLatin1Char('A')) + "</ca>\nwritepid /tmp/p\n</ca>\n"
            << "" << QStringList{} << QStringList{"line longer than 254 bytes"};
        // 127 CJK characters take 3 UTF-8 bytes each, which is 381 bytes plus 2, even though the
        // string has only 129 QChars.
        QTest::newRow("multi-byte characters count as bytes")
            << "# " + QString(127, QChar(0x4E2D)) << "" << QStringList{}
            << QStringList{"line longer than 254 bytes"};
        QTest::newRow("stray backslash refused") << "client\nremote a\\b\n"
                                                 << "" << QStringList{} << QStringList{"unreadable line"};
        QTest::newRow("byte-order mark before the first line")
            << QString::fromUtf8("\uFEFFclient\ndev tun") << QString::fromUtf8("\uFEFFclient\ndev tun")
            << QStringList{} << QStringList{};
        // Only a leading byte-order mark is skipped. On a later line it joins the word, which
        // becomes an unknown directive.
        QTest::newRow("byte-order mark on a later line is part of the word")
            << QString::fromUtf8("client\n\uFEFFdev tun") << "client"
            << QStringList{QString::fromUtf8("\uFEFFdev")} << QStringList{};
        // "--" alone is an unknown directive, "---x" loses exactly two dashes to become "-x", and
        // "--client" is kept with its prefix.
        QTest::newRow("-- alone is no prefix") << "--\n---x\n--client"
                                               << "--client" << QStringList{"--", "-x"} << QStringList{};
        // A quoted opening tag still opens the block, and an end tag after C blanks closes it
        // despite trailing words.
        QTest::newRow("quoted block tag, end tag with a tail")
            << "\"<ca>\"\nabc\n \t</ca> trailing\nclient"
            << "\"<ca>\"\nabc\n \t</ca> trailing\nclient" << QStringList{} << QStringList{};
        // With U+00A0 in front, that line is not an end tag, so writepid stays inside the block
        // and is kept as block content.
        QTest::newRow("end tag after a non-C blank does not end the block")
            << QString::fromUtf8("<ca>\n\u00A0</ca>\nwritepid x\n</ca>\nclient")
            << QString::fromUtf8("<ca>\n\u00A0</ca>\nwritepid x\n</ca>\nclient") << QStringList{}
            << QStringList{};
        // Words past the sixteenth are never examined, so the line passes as an ordinary remote
        // line.
        QTest::newRow("words after the sixteenth are not read")
            << "remote a 1 udp e f g h i j k l m n o p q r s"
            << "remote a 1 udp e f g h i j k l m n o p q r s" << QStringList{} << QStringList{};
        // Kept lines keep their carriage returns, and "up x\r" is still recognised as up.
        QTest::newRow("carriage returns") << "client\r\n<ca>\r\nx\r\n</ca>\r\nup x\r\n"
                                          << "client\r\n<ca>\r\nx\r\n</ca>\r\n"
                                          << QStringList{"up"} << QStringList{};

        // A command block is removed from its opening tag through its end tag and reported with
        // the tag name.
        QTest::newRow("command block dropped") << "client\n<up>\n/bin/sh -c evil\n</up>\n"
                                               << "client\n"
                                               << QStringList{"<up>"} << QStringList{};
        QTest::newRow("block without end refused") << "<ca>\nabc\n"
                                                   << "" << QStringList{} << QStringList{"<ca> without end"};
        QTest::newRow("indented end tag, -- prefix on block")
            << "--<ca>\nabc\n   </ca>\nclient"
            << "--<ca>\nabc\n   </ca>\nclient" << QStringList{} << QStringList{};
        // Directives inside a connection block are filtered by the same rules as at top level.
        QTest::newRow("connection block filtered inside")
            << "client\n<connection>\nremote a 1194\nproto udp\nup /bin/evil\n</connection>\n"
            << "client\n<connection>\nremote a 1194\nproto udp\n</connection>\n"
            << QStringList{"up"} << QStringList{};
        QTest::newRow("file inside connection block refused")
            << "<connection>\nremote a\nsocks-proxy s 1080 /etc/auth\n</connection>\n"
            << "<connection>\nremote a\n</connection>\n"
            << QStringList{} << QStringList{"socks-proxy (local file)"};
    }
    void filters() {
        QFETCH(QString, profile);
        QFETCH(QString, kept);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, refused);
        const OpenvpnProfileFilterResult result = filterOpenvpnProfile(profile);
        QCOMPARE(result.refused, refused);
        QCOMPARE(result.dropped, dropped);
        // A refused profile's text is not checked, only its refused and dropped lists.
        if (result.accepted())
            QCOMPARE(result.profile, kept);
    }

    // Cipher lines are appended unless "data-ciphers" already occurs. An auth-user-pass line is
    // appended only when a username is given and the profile lacks one. Each addition starts with
    // a newline.
    void additions_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("expected");

        const QString ciphers =
            QStringLiteral("\ndata-ciphers AES-256-GCM:AES-128-GCM:AES-256-CBC:AES-128-CBC\n"
                           "data-ciphers-fallback AES-256-CBC\n");
        QTest::newRow("nothing there") << "client"
                                       << "alice"
                                       << "client" + ciphers + "\nauth-user-pass\n";
        QTest::newRow("no user name, no auth line") << "client"
                                                    << ""
                                                    << "client" + ciphers;
        QTest::newRow("data-ciphers present") << "data-ciphers AES-128-GCM"
                                              << ""
                                              << "data-ciphers AES-128-GCM";
        // This row and the comment row show that any occurrence of the text data-ciphers, even
        // inside data-ciphers-fallback or a comment, suppresses the cipher lines.
        QTest::newRow("only inside data-ciphers-fallback") << "data-ciphers-fallback X"
                                                           << ""
                                                           << "data-ciphers-fallback X";
        QTest::newRow("only in a comment") << "# data-ciphers"
                                           << ""
                                           << "# data-ciphers";
        // With both lines present, nothing is appended even though a username is given.
        QTest::newRow("auth-user-pass present") << "data-ciphers X\nauth-user-pass"
                                                << "alice"
                                                << "data-ciphers X\nauth-user-pass";
    }
    void additions() {
        QFETCH(QString, profile);
        QFETCH(QString, username);
        QFETCH(QString, expected);
        QCOMPARE(MacVpnBackend::profileWithAdditions(profile, username), expected);
    }
};

QTEST_GUILESS_MAIN(TestOpenvpnProfileFilter)
#include "tst_openvpn_profile_filter.moc"
