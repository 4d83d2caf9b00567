/*
 * Builds the installer as shell text from the struct's fields, with every path and the user name
 * passed through shellQuoted. The text is one line per step, joined with newlines.
 */
#include "openvpn_install_script.h"

#include "openvpn_launcher_layout.h"

#include <QStringList>

QString shellQuoted(const QString& text) {
    QString quoted = text;
    // Closes the quote, writes an escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString OpenvpnInstallScript::text() const {
    // For example, "root:wheel" when rootGroup is "wheel".
    const QString owner = QStringLiteral("root:") + rootGroup;
    const QString launcherName = QLatin1String(kOpenvpnLauncherName);
    const QString realName = QLatin1String(kRealOpenvpnName);
    // In the directory case, the copied file that carries the launcher's name is renamed to the
    // real name. This frees that name for the launcher copied right after.
    const QString copy = sourceIsDirectory
                             ? QStringLiteral("cp -R %1/. \"$NEW\"/ && mv -f \"$NEW/%2\" \"$NEW/%3\"")
                                   .arg(shellQuoted(source), launcherName, realName)
                             : QStringLiteral("cp %1 \"$NEW/%2\"").arg(shellQuoted(source), realName);
    // set -e ends the script at the first failing command with a nonzero exit, so a failed copy is
    // never moved into DEST.
    const QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("set -e"),
        QStringLiteral("DEST=") + shellQuoted(installDirectory),
        QStringLiteral("mkdir -p \"$DEST\""),
        QStringLiteral("NEW=$(mktemp -d \"$DEST/.install.XXXXXX\")"),
        copy,
        QStringLiteral("cp %1 \"$NEW/%2\"").arg(shellQuoted(launcher), launcherName),
        // The same program under the DNS helper's name: OpenVPN's up script.
        QStringLiteral("cp %1 \"$NEW/%2\"").arg(shellQuoted(launcher), QLatin1String(kDnsHelperName)),
        QStringLiteral("chown -R %1 \"$NEW\"").arg(owner),
        QStringLiteral("chmod -R 755 \"$NEW\""),
        // The real OpenVPN first, then the launcher over whatever held the rule's path.
        QStringLiteral("for f in \"$NEW/%1\" \"$NEW\"/*; do [ -e \"$f\" ] || continue; n=${f##*/}; "
                       "if [ -d \"$DEST/$n\" ] && [ ! -L \"$DEST/$n\" ]; then rm -rf \"$DEST/$n\"; fi; "
                       "mv -f \"$f\" \"$DEST/$n\"; done")
            .arg(realName),
        QStringLiteral("rmdir \"$NEW\""),
        QStringLiteral("chown %1 \"$DEST\"").arg(owner),
        QStringLiteral("chmod 755 \"$DEST\""),
        QStringLiteral("SUDO=") + shellQuoted(sudoersFile),
        // printf's %s keeps the user name one word whatever it contains.
        QStringLiteral("printf '%s ALL=(root) NOPASSWD: %s\\n' %1 \"$DEST/openvpn\" > \"$SUDO.tmp\"")
            .arg(shellQuoted(userName)),
        QStringLiteral("chown %1 \"$SUDO.tmp\"").arg(owner),
        QStringLiteral("chmod 440 \"$SUDO.tmp\""),
        QStringLiteral("if /usr/sbin/visudo -cf \"$SUDO.tmp\"; then mv \"$SUDO.tmp\" \"$SUDO\"; "
                       "else rm -f \"$SUDO.tmp\"; exit 1; fi"),
    };
    // The trailing newline terminates the last command line too.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
