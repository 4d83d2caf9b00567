/*
 * Turns start-at-login on or off by writing or removing an XDG autostart desktop entry in the
 * user's generic config directory; isEnabled only checks that the file exists. setEnabled builds
 * the whole entry, with the program path quoted for the Exec key by execArgument, and saves it
 * through QSaveFile so the old file stays until the new one is complete.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Quoting of the Exec key: arguments with reserved characters in double quotes, with `"`, `` ` ``,
// `$` and `\` escaped by a backslash; then every backslash doubled for the string value itself.
QString execArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    // A single reserved character is enough to quote the whole argument.
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted = argument;
    if (needsQuotes) {
        quoted.clear();
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        // Example: /opt/a$b becomes "/opt/a\$b" inside quotes, and the backslash doubling below
        // then writes "/opt/a\\$b" to the file.
        quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A literal percent sign is written twice (field codes start with one).
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

} // namespace

QString Autostart::entryPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/corvavpn.desktop"));
}

bool Autostart::isEnabled() {
    return QFile::exists(entryPath());
}

bool Autostart::setEnabled(bool enabled, const QString& program) {
    const QString path = entryPath();
    // An entry that is already absent counts as success.
    if (!enabled)
        return !QFile::exists(path) || QFile::remove(path);
    // Creates the autostart directory when it is missing.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=CORVA VPN\n"
                                         "Name[zh_CN]=科瓦VPN\n"
                                         "Comment=Start CORVA VPN in the tray\n"
                                         "Exec=%1 --%2\n"
                                         "Icon=com.corvavpn.client\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execArgument(program), hiddenOption);
    file.write(entry.toUtf8());
    // commit replaces the file only when every write succeeded; otherwise it returns false and the
    // previous file stays.
    return file.commit();
}
