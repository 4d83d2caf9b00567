/*
 * Turns OpenVPN's management reports into one failure kind, names it for diagnostics and user
 * notices, and counts how attempts end. Log lines go through openvpnFailureOfLog and reconnect
 * reasons through openvpnFailureOfReason. OpenvpnAttempts keeps the first telling log failure as
 * pending and lets it outrank the reason the attempt ended with. It then tracks a run of equal
 * failures until the limit is reached. likelyCause picks the failure to report, and
 * openvpnFailureNoticeKey maps it to a notice.
 */
#include "openvpn_failure.h"

OpenvpnFailure openvpnFailureOfLog(const QString& message) {
    // The order of checks decides mixed messages: a line holding both "certificate verify failed"
    // and "TLS Error" is a certificate failure. "TLS key negotiation failed" is matched as
    // noAnswer before the generic TLS check can claim it.
    if (message.contains(QLatin1String("VERIFY ERROR")) ||
        message.contains(QLatin1String("certificate verify failed")))
        return OpenvpnFailure::certificate;
    if (message.contains(QLatin1String("Cannot resolve host address")))
        return OpenvpnFailure::nameNotResolved;
    if (message.contains(QLatin1String("Connection refused")))
        return OpenvpnFailure::refused;
    if (message.contains(QLatin1String("TLS key negotiation failed")) ||
        message.contains(QLatin1String("Connection timed out")) ||
        message.contains(QLatin1String("No route to host")) ||
        message.contains(QLatin1String("Network is unreachable")))
        return OpenvpnFailure::noAnswer;
    if (message.contains(QLatin1String("TLS Error")) || message.contains(QLatin1String("TLS_ERROR")))
        return OpenvpnFailure::tls;
    // none means the line tells nothing, so noteLog keeps whatever was pending.
    return OpenvpnFailure::none;
}

OpenvpnFailure openvpnFailureOfReason(const QString& reason) {
    if (reason == QLatin1String("tls-error"))
        return OpenvpnFailure::tls;
    if (reason == QLatin1String("connection-failed"))
        return OpenvpnFailure::noAnswer;
    // Any other reason, an empty one included, is other, which attemptEnded never counts toward
    // the limit.
    return OpenvpnFailure::other;
}

QString openvpnFailureName(OpenvpnFailure failure) {
    switch (failure) {
    case OpenvpnFailure::none:
        return QString();
    case OpenvpnFailure::certificate:
        return QStringLiteral("certificate");
    case OpenvpnFailure::tls:
        return QStringLiteral("tls");
    case OpenvpnFailure::nameNotResolved:
        return QStringLiteral("name_not_resolved");
    case OpenvpnFailure::refused:
        return QStringLiteral("refused");
    case OpenvpnFailure::noAnswer:
        return QStringLiteral("no_answer");
    case OpenvpnFailure::other:
        return QStringLiteral("other");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString openvpnFailureNoticeKey(OpenvpnFailure failure) {
    switch (failure) {
    case OpenvpnFailure::certificate:
        return QStringLiteral("vpn_failure_certificate");
    case OpenvpnFailure::tls:
        return QStringLiteral("vpn_failure_tls");
    case OpenvpnFailure::nameNotResolved:
        return QStringLiteral("vpn_failure_name");
    case OpenvpnFailure::refused:
        return QStringLiteral("vpn_failure_refused");
    case OpenvpnFailure::none:
    case OpenvpnFailure::noAnswer:
    case OpenvpnFailure::other:
        break;
    }
    // none, noAnswer and other all fall through to the no-answer notice.
    return QStringLiteral("vpn_failure_no_answer");
}

bool OpenvpnAttempts::attemptEnded(OpenvpnFailure reason) {
    // A failure seen in the log outranks the reason field: a pending certificate failure with
    // reason "tls-error" counts as certificate.
    const OpenvpnFailure failure = m_pending != OpenvpnFailure::none ? m_pending : reason;
    m_pending = OpenvpnFailure::none;
    // Equal failures extend the run and a different one restarts it. For example, certificate,
    // certificate, certificate gives runs 1, 2, 3, while certificate, tls gives 1, 1.
    m_run = failure == m_last ? m_run + 1 : 1;
    m_last = failure;
    // A run of other never ends the connect, however long it grows.
    return failure != OpenvpnFailure::other && m_run >= limit;
}

OpenvpnFailure OpenvpnAttempts::likelyCause() const {
    if (m_pending != OpenvpnFailure::none)
        return m_pending;
    if (m_last != OpenvpnFailure::none && m_last != OpenvpnFailure::other)
        return m_last;
    return OpenvpnFailure::noAnswer;
}
