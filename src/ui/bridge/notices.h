#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The user notices in QML: every MyDialogs::error/success, from C++ or QML, arrives as `posted`
// and is shown by the window's snack bar.
class Notices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Notices(QObject* parent = nullptr);

    Q_INVOKABLE void error(const QString& message);
    Q_INVOKABLE void success(const QString& message);
    // A notice with a title of its own, in the neutral colours.
    Q_INVOKABLE void show(const QString& title, const QString& message);

signals:
    // `title` is "Error", "Success" or a title of its own.
    void posted(const QString& title, const QString& message);
};
