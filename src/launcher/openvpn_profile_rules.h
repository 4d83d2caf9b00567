#pragma once

// How OpenVPN 2.6 reads a configuration file, and which client directives may be in one. Plain
// C++ without Qt: the client and the root launcher both filter with it, so the rules exist once.
//
// OpenVPN reads a file line by line with fgets() into fixed buffers: a top-level line is cut
// after 256 bytes and an inline-block line after 255 (the rest is read as another line), and a
// NUL byte ends a line for the parser while the bytes after it are still read. A profile that
// OpenVPN would read differently from a plain split at "\n" is refused, so whatever the filter
// keeps is exactly what OpenVPN reads.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Longest line (without its "\n") that OpenVPN reads in one piece, in and outside inline blocks.
inline constexpr std::size_t kOpenvpnMaxLineBytes = 254;
// OpenVPN keeps at most this many words of a line; the rest is ignored.
inline constexpr std::size_t kOpenvpnMaxWords = 16;

struct OpenvpnLineWords {
    std::vector<std::string> words;
    bool readable = true; // false when OpenVPN rejects the line (open quote, bad backslash, ...)
};

// One line split as OpenVPN's parse_line() splits it: blanks, quotes, backslashes, comments.
OpenvpnLineWords splitOpenvpnLineBytes(std::string_view line);

// The option name OpenVPN looks up for a line's first word: a "--" prefix is dropped from words
// of three or more characters.
std::string_view openvpnOptionName(std::string_view firstWord);

// The tag of an inline "<tag>" line (its only word), or nothing.
bool openvpnBlockTag(const std::vector<std::string>& words, std::string* tag);

// Whether a client may run an option with these words (name first) / an inline block with this tag.
enum class OpenvpnDirectiveVerdict { keep, drop, refuse };
OpenvpnDirectiveVerdict judgeOpenvpnDirective(const std::vector<std::string>& words, std::string* why);
bool openvpnInlineBlockAllowed(std::string_view tag);

struct OpenvpnProfileRulesResult {
    std::string profile;              // the kept lines, unchanged, in their order
    std::vector<std::string> dropped; // left out because the tunnel works without them
    std::vector<std::string> refused; // the profile needs them but they cannot run safely

    bool accepted() const { return refused.empty(); }
};

OpenvpnProfileRulesResult filterOpenvpnProfileBytes(std::string_view profile);
