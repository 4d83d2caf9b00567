/*
 * Turns start-at-login on or off by writing or removing a per-user LaunchAgent plist; isEnabled
 * only checks that the file exists. setEnabled fills a fixed plist with the program path and the
 * hidden option and saves it through QSaveFile, which replaces the file only when commit succeeds.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// A LaunchAgent of the user: launchd starts the program with --hidden when the user logs in.
QString Autostart::entryPath() {
    return QDir::home().filePath(QStringLiteral("Library/LaunchAgents/com.corvavpn.client.plist"));
}

bool Autostart::isEnabled() {
    return QFile::exists(entryPath());
}

bool Autostart::setEnabled(bool enabled, const QString& program) {
    const QString path = entryPath();
    // Disabling an entry that is already absent counts as success.
    if (!enabled)
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The path goes into XML text, so characters such as '&' and '<' are escaped: "/Apps/A&B" is
    // written as "/Apps/A&amp;B".
    QString escaped = program.toHtmlEscaped();
    const QString plist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                         "<plist version=\"1.0\">\n<dict>\n"
                                         "  <key>Label</key><string>com.corvavpn.client</string>\n"
                                         "  <key>ProgramArguments</key>\n  <array>\n"
                                         "    <string>%1</string>\n    <string>--%2</string>\n  </array>\n"
                                         "  <key>RunAtLoad</key><true/>\n"
                                         "  <key>ProcessType</key><string>Interactive</string>\n"
                                         "</dict>\n</plist>\n")
                              .arg(escaped, hiddenOption);
    file.write(plist.toUtf8());
    return file.commit();
}
