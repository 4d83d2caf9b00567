#pragma once

#include "models/popup_notice.h"

#include <QCoroTask>
#include <QList>

#include <functional>

// Shows one notice as a modal dialog and completes when it is closed.
using NoticePresenter = std::function<QCoro::Task<>(const PopupNotice& notice)>;

// The service's notices: fetched once per run, shown when due, recorded as shown, videos cached.
class PopupService {
public:
    static QCoro::Task<> showIfNeeded(NoticePresenter present);
    static QCoro::Task<QList<PopupNotice>> _fetch();
    // Prunes videos of notices that left the list and starts downloads of those still to show.
    static void _syncVideoCache(const QList<PopupNotice>& notices);

    static void resetForTests() { s_started = false; }

private:
    static inline bool s_started = false;
};
