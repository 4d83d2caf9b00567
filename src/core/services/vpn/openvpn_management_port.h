#pragma once

#include <QCoroTask>

#include <chrono>
#include <memory>

class QTcpSocket;

// OpenVPN's management interface: 127.0.0.1, port 15768.
namespace OpenvpnManagementPort {
inline constexpr const char* host = "127.0.0.1";
inline constexpr quint16 port = 15768;

// A connected socket, or nullptr when nothing accepted the connection within `timeout`.
QCoro::Task<std::unique_ptr<QTcpSocket>> open(std::chrono::milliseconds timeout);
// Writes "signal SIGTERM" and a newline and hands it to the network at once.
bool sendSigterm(QTcpSocket& socket);
} // namespace OpenvpnManagementPort
