#include "popup_service.h"

QCoro::Task<> PopupService::showIfNeeded(NoticePresenter present) { co_return; }

QCoro::Task<QList<PopupNotice>> PopupService::_fetch() { co_return {}; }
