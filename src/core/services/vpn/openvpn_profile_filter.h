#pragma once

#include <QString>
#include <QStringList>

// A profile from the web service is untrusted: before OpenVPN reads it, keep only directives a
// client tunnel needs and that neither run commands, load code, touch local files nor take over
// the management interface. The profile is read exactly as OpenVPN 2.6 reads it (leading blanks,
// a "--" prefix, quotes and backslashes, comments, <tag> blocks, <connection> blocks holding
// options again); a profile that OpenVPN would read differently (a NUL byte, an overlong line) is
// refused. The rules themselves live in openvpn_profile_rules.h, shared with the root launcher.
struct OpenvpnProfileFilterResult {
    QString profile;     // the kept lines, unchanged, in their order
    QStringList dropped; // directives left out because the tunnel works without them
    QStringList refused; // directives the profile needs but that cannot be run safely

    bool accepted() const { return refused.isEmpty(); }
};

OpenvpnProfileFilterResult filterOpenvpnProfile(const QString& profile);

// One configuration line split the way OpenVPN splits it; empty for blank and comment lines.
// `complete` is false when OpenVPN would reject the line (a quote left open, a stray backslash).
QStringList splitOpenvpnLine(const QString& line, bool* complete = nullptr);
