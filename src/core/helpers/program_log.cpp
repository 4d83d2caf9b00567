/*
 * Mirrors every Qt message into an append-only log file in the data directory, then passes it on
 * to the message handler that was installed before. install opens the file once and rotates it to
 * a single ".old" copy when it is over 1 MiB. Only after the file is open does it install
 * writeMessage.
 */
#include "program_log.h"

#include "config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QFile& logFile() {
    static QFile file;
    return file;
}

QtMessageHandler& consoleHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

const char* levelName(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "";
}

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QFile& file = logFile();
    if (file.isOpen()) {
        const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                             QLatin1String(levelName(type)) + QLatin1Char(' ') + message + QLatin1Char('\n');
        // Flushing after each line keeps what was written so far if the program stops abruptly.
        file.write(line.toUtf8());
        file.flush();
    }
    if (QtMessageHandler console = consoleHandler())
        console(type, context, message);
}

} // namespace

QString ProgramLog::path() {
    return QDir(Config::value(Setting::DataDirectory)).filePath(QStringLiteral("corvavpn.log"));
}

void ProgramLog::install() {
    QFile& file = logFile();
    // A second call is ignored, so the handler is never chained to itself.
    if (file.isOpen())
        return;
    const QString logPath = path();
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    // The size must exceed 1,048,576 bytes: a file of exactly 1 MiB stays. The old copy is removed
    // first because QFile::rename does not overwrite an existing file.
    if (QFileInfo(logPath).size() > 1024 * 1024) {
        QFile::remove(logPath + QStringLiteral(".old"));
        QFile::rename(logPath, logPath + QStringLiteral(".old"));
    }
    file.setFileName(logPath);
    // If the file cannot be opened, no handler is installed and messages go only to the console.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    consoleHandler() = qInstallMessageHandler(writeMessage);
}
