/*
 * Forwards QML calls to MyDialogs and re-emits each MyDialogs notice as posted, through one
 * connection made at construction.
 */
#include "notices.h"

#include "helpers/my_dialogs.h"

Notices::Notices(QObject* parent) : QObject(parent) {
    connect(MyDialogs::instance(), &MyDialogs::notice, this, &Notices::posted);
}

void Notices::error(const QString& message) {
    MyDialogs::error(message);
}
void Notices::success(const QString& message) {
    MyDialogs::success(message);
}
void Notices::show(const QString& title, const QString& message) {
    MyDialogs::show(title, message);
}
