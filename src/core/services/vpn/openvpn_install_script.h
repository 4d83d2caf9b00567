#pragma once

#include <QString>

// The shell script that installs the root-owned OpenVPN copy and its sudoers rule in one
// administrator-authorised run. Every value is inserted as one single-quoted shell word, so no
// character in a user name or a path is interpreted by the shell; visudo checks the rule before
// it takes effect.
struct OpenvpnInstallScript {
    QString userName;
    QString source; // the executable, or the directory whose content is copied
    bool sourceIsDirectory = false;
    QString installDirectory; // becomes DEST
    QString sudoersFile;      // becomes SUDO
    QString rootGroup;        // "wheel" or "root"

    QString text() const;
};

// `text` as one shell word: between single quotes, each single quote written as '\''.
QString shellQuoted(const QString& text);
