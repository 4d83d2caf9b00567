/*
 * Creates per-connect profile directories under the temporary path and removes earlier ones. Only
 * directories this user owns whose name matches the six-character template are removed, and never
 * the kept one.
 */
#include "openvpn_profile_dirs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

std::optional<QString> OpenvpnProfileDirs::create() {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvavpn_XXXXXX"));
    if (!dir.isValid())
        return std::nullopt;
    // Without this, the directory would be deleted when dir goes out of scope.
    dir.setAutoRemove(false);
    return dir.path();
}

void OpenvpnProfileDirs::removeEarlier(const QString& keep) {
    // Only names QTemporaryDir makes from the profile template; setup directories stay.
    static const QRegularExpression profileDir(QStringLiteral("^corvavpn_[A-Za-z0-9]{6}$"));
    // Canonical paths are compared so that the kept directory matches even when the temporary path
    // goes through a symbolic link.
    const QString kept = QFileInfo(keep).canonicalFilePath();
    const QFileInfoList entries =
        QDir(QDir::tempPath())
            .entryInfoList({QStringLiteral("corvavpn_*")}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // The glob also matches longer or odd names, so the regular expression narrows it; other
        // users' directories are skipped.
        if (!profileDir.match(entry.fileName()).hasMatch() || entry.ownerId() != ::getuid() ||
            entry.canonicalFilePath() == kept)
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}
