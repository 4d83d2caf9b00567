#pragma once

#include <QString>
#include <QStringList>

// A profile from the web service is untrusted: before OpenVPN reads it, keep only directives a
// client tunnel needs and that neither run commands, load code, touch local files nor take over
// the management interface. Parsing follows OpenVPN's own rules (leading blanks, a "--" prefix,
// quotes and backslashes, comments, <tag> blocks, <connection> blocks holding options again).
struct OpenvpnProfileFilterResult {
    QString profile;     // the kept lines, unchanged, in their order
    QStringList dropped; // directives left out because the tunnel works without them
    QStringList refused; // directives the profile needs but that cannot be run safely

    bool accepted() const { return refused.isEmpty(); }
};

OpenvpnProfileFilterResult filterOpenvpnProfile(const QString& profile);

// One configuration line split the way OpenVPN splits it; empty for blank and comment lines.
// `complete` is false when a quote is left open.
QStringList splitOpenvpnLine(const QString& line, bool* complete = nullptr);
