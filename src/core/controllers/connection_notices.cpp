/*
 * Tracks a three-phase state, Idle, Starting and Up, from the controller's requests and the
 * reported stages, and turns chosen transitions into a notice signal with translated title and
 * body. announce drops a notice when the setting is off or, unless evenInFront is set, when the
 * window is in front.
 */
#include "connection_notices.h"

#include "controllers/home_controller.h"
#include "helpers/desktop_texts.h"
#include "helpers/pref.h"
#include "services/vpn/vpn_backend.h"

ConnectionNotices::ConnectionNotices(QObject* parent)
    : QObject(parent), m_windowInFront([] { return false; }), m_serverName([] {
          const Vpn server = Pref::vpn();
          return server.city.isEmpty() ? server.countryNames
                                       : server.countryNames + QStringLiteral(", ") + server.city;
      }) {}

bool ConnectionNotices::enabled() {
    return Pref::readBool(settingKey, true);
}

bool ConnectionNotices::setEnabled(bool enabled) {
    KeyValueBox* box = Pref::box();
    return box && box->putBool(settingKey, enabled);
}

void ConnectionNotices::attach(HomeController* home) {
    connect(home, &HomeController::connectRequested, this, &ConnectionNotices::onConnectRequested);
    connect(home, &HomeController::disconnectRequested, this, &ConnectionNotices::onDisconnectRequested);
    connect(home, &HomeController::stageReceived, this, &ConnectionNotices::onStage);
}

void ConnectionNotices::onConnectRequested() {
    m_phase = Phase::Starting;
    m_failureAnnounced = false;
}

void ConnectionNotices::onDisconnectRequested() {
    m_phase = Phase::Idle;
}

void ConnectionNotices::onStage(const QString& reported) {
    const QString stage = VpnStage::normalised(reported);
    if (stage == VpnStage::connected) {
        if (m_phase != Phase::Up)
            announce(QStringLiteral("notify_connected_title"), QStringLiteral("notify_connected_body"),
                     false);
        m_phase = Phase::Up;
    } else if (stage == VpnStage::denied) {
        // A denied login is announced once per start; the phase drops back to Starting with the
        // failure marked, so a later disconnected stage is not announced again as unreachable.
        // While Up it is shown even in front.
        if (m_phase != Phase::Idle && !m_failureAnnounced)
            announce(QStringLiteral("notify_failed_title"), QStringLiteral("notify_denied_body"),
                     m_phase == Phase::Up);
        m_failureAnnounced = true;
        m_phase = Phase::Starting;
    } else if (stage == VpnStage::disconnected) {
        // Going from Up to disconnected without a disconnect request is a drop; the request sets
        // Idle first, so the user's own stop announces nothing.
        if (m_phase == Phase::Up)
            announce(QStringLiteral("notify_dropped_title"), QStringLiteral("notify_dropped_body"), true);
        else if (m_phase == Phase::Starting && !m_failureAnnounced)
            announce(QStringLiteral("notify_failed_title"), QStringLiteral("notify_unreachable_body"), false);
        m_phase = Phase::Idle;
    } else if (m_phase == Phase::Idle && stage != VpnStage::disconnecting) {
        // A start this object did not see requested (another front end's connect).
        onConnectRequested();
    }
}

void ConnectionNotices::announce(const QString& titleKey, const QString& bodyKey, bool evenInFront) {
    if (!enabled() || (!evenInFront && m_windowInFront()))
        return;
    const QHash<QString, QString> params{{QStringLiteral("name"), m_serverName()}};
    emit notice(DesktopTexts::text(titleKey), DesktopTexts::text(bodyKey, params));
}
