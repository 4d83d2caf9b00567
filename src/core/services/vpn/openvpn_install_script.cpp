#include "openvpn_install_script.h"

#include <QStringList>

QString shellQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString OpenvpnInstallScript::text() const {
    const QString owner = QStringLiteral("root:") + rootGroup;
    const QString copy = sourceIsDirectory
                             ? QStringLiteral("cp -R %1/. \"$DEST\"/").arg(shellQuoted(source))
                             : QStringLiteral("cp %1 \"$DEST\"/openvpn").arg(shellQuoted(source));
    const QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("set -e"),
        QStringLiteral("DEST=") + shellQuoted(installDirectory),
        QStringLiteral("mkdir -p \"$DEST\""),
        copy,
        QStringLiteral("chown -R %1 \"$DEST\"").arg(owner),
        QStringLiteral("chmod -R 755 \"$DEST\""),
        QStringLiteral("SUDO=") + shellQuoted(sudoersFile),
        // printf's %s keeps the user name one word whatever it contains.
        QStringLiteral("printf '%s ALL=(root) NOPASSWD: %s\\n' %1 \"$DEST/openvpn\" > \"$SUDO.tmp\"")
            .arg(shellQuoted(userName)),
        QStringLiteral("chown %1 \"$SUDO.tmp\"").arg(owner),
        QStringLiteral("chmod 440 \"$SUDO.tmp\""),
        QStringLiteral("if /usr/sbin/visudo -cf \"$SUDO.tmp\"; then mv \"$SUDO.tmp\" \"$SUDO\"; "
                       "else rm -f \"$SUDO.tmp\"; exit 1; fi"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
