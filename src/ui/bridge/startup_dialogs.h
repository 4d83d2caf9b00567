#pragma once

#include "services/popup_service.h"
#include "services/update_service.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The dialogs of the start-up work: the update offer and the service's notices. The main
// controller awaits them through `updatePrompt` and `noticePresenter`; the main screen shows them
// when asked and reports when they close.
class StartupDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static StartupDialogs* instance();
    static StartupDialogs* create(QQmlEngine*, QJSEngine*);

    UpdatePrompt updatePrompt();
    NoticePresenter noticePresenter();

    // What the dialogs show.
    static QVariantMap noticeData(const PopupNotice& notice);
    static QVariantMap offerData(const AppUpdate& offer, const QString& currentVersion);
    // "top", "side" or "wrap": side by side and wrap-around need a video.
    static QString layoutOf(const PopupNotice& notice);

    // True while a dialog is open (the next one waits for it).
    bool busy() const { return m_busy; }

    Q_INVOKABLE void noticeClosed();
    // `result`: true for "later", false for "update now", undefined when dismissed.
    Q_INVOKABLE void updateClosed(const QVariant& result);

signals:
    void noticeRequested(const QVariantMap& notice);
    void updateRequested(const QVariantMap& offer);
    void noticeFinished();
    void updateFinished(const QVariant& result);

private:
    explicit StartupDialogs(QObject* parent = nullptr);
    bool m_busy = false;
};
