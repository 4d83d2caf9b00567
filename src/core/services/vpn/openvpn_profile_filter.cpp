/*
 * Adapts the byte-level rules shared with the launcher to Qt strings. Text is encoded as UTF-8,
 * handed over as a string_view, and the resulting words and directive lists are decoded back into
 * QStringList.
 */
#include "openvpn_profile_filter.h"

#include "openvpn_profile_rules.h"

namespace {

QStringList toStringList(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

QStringList splitOpenvpnLine(const QString& line, bool* complete) {
    const QByteArray bytes = line.toUtf8();
    const OpenvpnLineWords split =
        splitOpenvpnLineBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
    // complete may be null when the caller only wants the words.
    if (complete)
        *complete = split.readable;
    return toStringList(split.words);
}

OpenvpnProfileFilterResult filterOpenvpnProfile(const QString& profile) {
    const QByteArray bytes = profile.toUtf8();
    const OpenvpnProfileRulesResult rules =
        filterOpenvpnProfileBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
    OpenvpnProfileFilterResult result;
    // fromStdString reads the kept bytes as UTF-8, mirroring the encoding at the start.
    result.profile = QString::fromStdString(rules.profile);
    result.dropped = toStringList(rules.dropped);
    result.refused = toStringList(rules.refused);
    return result;
}
