#pragma once

#include <QString>

// The Psiphon plug-in's two channels: commands ("prepare", "start", "stop") and its events
// ({"event":"state","state":...} and {"event":"bytes","down":...,"up":...}).
namespace PsiphonChannels {
inline const QString methods = QStringLiteral("corvavpn/psiphon");
inline const QString events = QStringLiteral("corvavpn/psiphon/events");
} // namespace PsiphonChannels
