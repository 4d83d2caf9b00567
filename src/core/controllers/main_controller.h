#pragma once

#include "helpers/registry.h"
#include "services/popup_service.h"
#include "services/update_service.h"

#include <QCoroTask>
#include <QList>
#include <QSet>

// Which tab of the main screen is shown and which tabs have been opened; the main screen's
// start-up work and its reaction to the application coming back to the foreground.
class MainController : public Controller {
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QList<int> visitedTabs READ visitedTabs NOTIFY visitedTabsChanged)

public:
    static constexpr int tabCount = 4;
    static constexpr int locationsTab = 1;

    explicit MainController(QObject* parent = nullptr);

    // Reports the device once per run (not awaited).
    void onInit() override;

    int currentIndex() const { return m_currentIndex; }
    // Ascending.
    QList<int> visitedTabs() const;
    bool isVisited(int index) const { return m_visitedTabs.contains(index); }

    Q_INVOKABLE void changeTab(int index);

    // Runs once, after the main screen's first frame: the update check, then the due notices.
    Q_INVOKABLE void afterFirstFrame();

    // The dialogs behind the start-up work; by default both complete at once.
    void setUpdatePrompt(UpdatePrompt prompt) { m_updatePrompt = std::move(prompt); }
    void setNoticePresenter(NoticePresenter presenter) { m_noticePresenter = std::move(presenter); }

public slots:
    // Back in the foreground: refresh a stale catalogue when a service client is registered.
    void onApplicationStateChanged(Qt::ApplicationState state);

signals:
    void currentIndexChanged();
    void visitedTabsChanged();
    // Sent right before the catalogue load or refresh that this controller starts.
    void serversLoadRequested();
    void serversRefreshRequested();

private:
    QCoro::Task<> runStartupWork();

    int m_currentIndex = 0;
    QSet<int> m_visitedTabs{0};
    bool m_startupWorkStarted = false;
    UpdatePrompt m_updatePrompt;
    NoticePresenter m_noticePresenter;
};
