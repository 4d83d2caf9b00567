#pragma once

#include <QString>

// Why an OpenVPN connection attempt failed, as far as its management reports tell.
enum class OpenvpnFailure {
    none,
    certificate,     // the server's certificate is not signed by the profile's CA
    tls,             // the TLS handshake failed for another reason
    nameNotResolved, // the server's host name does not resolve
    refused,         // nothing listens on the server's port
    noAnswer,        // the server never answered
    other,           // a restart that says nothing about the server (ping-restart, ...)
};

// The failure a ">LOG:" message (the text after the time stamp and flags) points to, or none.
OpenvpnFailure openvpnFailureOfLog(const QString& message);
// The failure a RECONNECTING state's reason field ("tls-error", "connection-failed", ...) names.
OpenvpnFailure openvpnFailureOfReason(const QString& reason);
// A short English name for diagnostics and scripts: "certificate", "no_answer", ...
QString openvpnFailureName(OpenvpnFailure failure);
// The translation key of the notice that explains the failure to the user.
QString openvpnFailureNoticeKey(OpenvpnFailure failure);

// Counts the failed attempts of one connect: a connect ends once the same failure has ended three
// attempts in a row.
class OpenvpnAttempts {
public:
    static constexpr int limit = 3;

    void reset() { *this = OpenvpnAttempts(); }
    // A log line of the running attempt; the first telling one explains the attempt's end.
    void noteLog(OpenvpnFailure failure) {
        if (m_pending == OpenvpnFailure::none)
            m_pending = failure;
    }
    // The running attempt ended with `reason`; true when this makes `limit` equal failures in a row.
    bool attemptEnded(OpenvpnFailure reason);
    // What the attempts so far point to: the latest telling failure, else "no answer".
    OpenvpnFailure likelyCause() const;
    OpenvpnFailure last() const { return m_last; }
    int run() const { return m_run; }

private:
    OpenvpnFailure m_pending = OpenvpnFailure::none;
    OpenvpnFailure m_last = OpenvpnFailure::none;
    int m_run = 0;
};
