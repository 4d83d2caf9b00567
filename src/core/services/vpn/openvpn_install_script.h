#pragma once

#include <QString>

// The shell script that installs the root-owned OpenVPN copy, the launcher in front of it and the
// sudoers rule in one administrator-authorised run. The launcher takes the path the rule names and
// the copy gets another name beside it; everything is prepared in a directory inside the
// installation directory and then renamed into place, so the rule's path never holds the real
// OpenVPN (an older installation's copy there is replaced at once). Every value is inserted as one
// single-quoted shell word, so no character in a user name or a path is interpreted by the shell; visudo
// checks the rule before it takes effect.
struct OpenvpnInstallScript {
    QString userName;
    QString source; // the executable, or the directory whose content is copied
    bool sourceIsDirectory = false;
    QString launcher;         // the launcher executable
    QString installDirectory; // becomes DEST
    QString sudoersFile;      // becomes SUDO
    QString rootGroup;        // "wheel" or "root"

    QString text() const;
};

// `text` as one shell word: between single quotes, each single quote written as '\''.
QString shellQuoted(const QString& text);
