/*
 * Tracks the main screen's tab and the set of opened tabs, and starts catalogue loads and
 * refreshes through the registered APIs client. It also runs the start-up work once. changeTab
 * ignores indexes outside [0, tabCount), records each visit (tab 0 counts as visited from the
 * start) and emits only on a real change. The update prompt and notice presenter default to
 * coroutines that finish at once with no answer, so the start-up work shows nothing until a front
 * end sets them.
 */
#include "main_controller.h"

#include "helpers/detached_task.h"
#include "services/api_services.h"
#include "services/device_service.h"

#include <QPointer>

#include <algorithm>

MainController::MainController(QObject* parent)
    : Controller(parent),
      m_updatePrompt([](const AppUpdate&, const QString&) -> QCoro::Task<std::optional<bool>> {
          co_return std::nullopt;
      }),
      m_noticePresenter([](const PopupNotice&) -> QCoro::Task<> { co_return; }) {}

void MainController::onInit() {
    DeviceService::report();
}

QList<int> MainController::visitedTabs() const {
    // A QSet has no order, so its contents are copied and sorted. For example, visits {2, 0, 1}
    // give [0, 1, 2].
    QList<int> tabs(m_visitedTabs.cbegin(), m_visitedTabs.cend());
    std::sort(tabs.begin(), tabs.end());
    return tabs;
}

void MainController::changeTab(int index) {
    if (index < 0 || index >= tabCount)
        return;
    // The location screen loads the catalogue itself when it is first built; on a later visit an
    // empty catalogue (say, after a failed load) is fetched again.
    if (index == locationsTab && isVisited(locationsTab)) {
        // Registry::find gives null when no client is registered, and then nothing is fetched.
        if (APIs* apis = Registry::find<APIs>(); apis && apis->servers().isEmpty()) {
            emit serversLoadRequested();
            runDetached(apis->loadServers(), QStringLiteral("Loading the server catalogue"));
        }
    }
    if (!isVisited(index)) {
        m_visitedTabs.insert(index);
        emit visitedTabsChanged();
    }
    if (m_currentIndex != index) {
        m_currentIndex = index;
        emit currentIndexChanged();
    }
}

void MainController::afterFirstFrame() {
    // The flag makes every call after the first a no-op. runDetached starts the task without
    // awaiting it.
    if (m_startupWorkStarted)
        return;
    m_startupWorkStarted = true;
    runDetached(runStartupWork(), QStringLiteral("The start-up checks"));
}

QCoro::Task<> MainController::runStartupWork() {
    QPointer<MainController> self(this);
    // The presenter is copied before the first co_await. The notices therefore use the presenter
    // that was set when start-up began, even if setNoticePresenter runs during the update check.
    const NoticePresenter presenter = m_noticePresenter;
    co_await UpdateService::checkAndPrompt(m_updatePrompt);
    // The controller may be destroyed while the update check runs. In that case the notices are
    // skipped.
    if (!self)
        co_return;
    co_await PopupService::showIfNeeded(presenter);
}

void MainController::onApplicationStateChanged(Qt::ApplicationState state) {
    // Only becoming active counts; going inactive, hidden or suspended does nothing.
    if (state != Qt::ApplicationActive)
        return;
    if (APIs* apis = Registry::find<APIs>()) {
        emit serversRefreshRequested();
        runDetached(apis->refreshServersIfStale(), QStringLiteral("Refreshing the server catalogue"));
    }
}
