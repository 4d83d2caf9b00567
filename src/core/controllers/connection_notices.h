#pragma once

#include <QObject>
#include <QString>

#include <functional>

class HomeController;

// Decides which connection events deserve a desktop notification: the tunnel coming up, dropping
// without the user asking, and a start that failed (login denied, server unreachable). Outcomes of
// the user's own button press are not announced while the window is in front, where the user sees
// them anyway; a drop always is. The stored setting "desktopNotifications" turns all of them off.
class ConnectionNotices : public QObject {
    Q_OBJECT

public:
    static inline const QString settingKey = QStringLiteral("desktopNotifications");

    explicit ConnectionNotices(QObject* parent = nullptr);

    // On by default.
    static bool enabled();
    static bool setEnabled(bool enabled);

    // Whether the program's window is in front; by default it never is.
    void setWindowInFront(std::function<bool()> inFront) { m_windowInFront = std::move(inFront); }
    // The name the notifications give the server; by default the stored selection's.
    void setServerName(std::function<QString()> name) { m_serverName = std::move(name); }

    // Follows the controller's requests and stages.
    void attach(HomeController* home);

    void onConnectRequested();
    void onDisconnectRequested();
    void onStage(const QString& stage);

signals:
    void notice(const QString& title, const QString& body);

private:
    enum class Phase { Idle, Starting, Up };

    void announce(const QString& titleKey, const QString& bodyKey, bool evenInFront);

    Phase m_phase = Phase::Idle;
    bool m_failureAnnounced = false;
    std::function<bool()> m_windowInFront;
    std::function<QString()> m_serverName;
};
