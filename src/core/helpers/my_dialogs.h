#pragma once

#include <QObject>
#include <QString>

// The one-line user notices. Core code calls error()/success(); the desktop program shows each
// `notice` as a snack bar titled "Error" or "Success", the command-line client prints it.
class MyDialogs : public QObject {
    Q_OBJECT
public:
    static MyDialogs* instance();

    static void error(const QString& message) { emit instance()->notice(QStringLiteral("Error"), message); }
    static void success(const QString& message) {
        emit instance()->notice(QStringLiteral("Success"), message);
    }
    // A notice with a title of its own (account failures).
    static void show(const QString& title, const QString& message) {
        emit instance()->notice(title, message);
    }

signals:
    void notice(const QString& title, const QString& message);
};
