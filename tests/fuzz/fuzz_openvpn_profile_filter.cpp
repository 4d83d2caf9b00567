// libFuzzer target for the profile filter. Property: whatever the filter keeps, read by a model of
// OpenVPN 2.6's own config reader (fgets() into fixed buffers, parse_line(), inline blocks,
// <connection> blocks read again from memory), holds only directives the allow-list keeps; and
// the kept profile passes the filter again unchanged (the root launcher filters it a second time).
//
// The model is written after OpenVPN's options.c and buffer.c, independently of the filter: it
// reads bytes the way the C code does, NUL bytes and overlong lines included.
#include "openvpn_profile_rules.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void violation(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property violated: %s: %s\n", what, detail.c_str());
    std::abort();
}

// --- The model of OpenVPN's reader -------------------------------------------------------------

constexpr int OPTION_LINE_SIZE = 256;
constexpr int OPTION_PARM_SIZE = 256;
constexpr int MAX_PARMS = 16;

bool space(unsigned char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// parse_line(): the words of a C string, or none when OpenVPN rejects the line.
std::vector<std::string> parseLine(const char* line) {
    const int STATE_INITIAL = 0, STATE_READING_QUOTED_PARM = 1, STATE_READING_UNQUOTED_PARM = 2,
              STATE_DONE = 3, STATE_READING_SQUOTED_PARM = 4;
    std::vector<std::string> p;
    const char* c = line;
    int state = STATE_INITIAL;
    bool backslash = false;
    char in, out;
    char parm[OPTION_PARM_SIZE];
    unsigned int parm_len = 0;
    do {
        in = *c;
        out = 0;
        if (!backslash && in == '\\' && state != STATE_READING_SQUOTED_PARM) {
            backslash = true;
        } else {
            if (state == STATE_INITIAL) {
                if (!space(in)) {
                    if (in == ';' || in == '#')
                        break;
                    if (!backslash && in == '\"')
                        state = STATE_READING_QUOTED_PARM;
                    else if (!backslash && in == '\'')
                        state = STATE_READING_SQUOTED_PARM;
                    else {
                        out = in;
                        state = STATE_READING_UNQUOTED_PARM;
                    }
                }
            } else if (state == STATE_READING_UNQUOTED_PARM) {
                if (!backslash && space(in))
                    state = STATE_DONE;
                else
                    out = in;
            } else if (state == STATE_READING_QUOTED_PARM) {
                if (!backslash && in == '\"')
                    state = STATE_DONE;
                else
                    out = in;
            } else if (state == STATE_READING_SQUOTED_PARM) {
                if (in == '\'')
                    state = STATE_DONE;
                else
                    out = in;
            }
            if (state == STATE_DONE) {
                p.emplace_back(parm, parm_len);
                state = STATE_INITIAL;
                parm_len = 0;
            }
            if (backslash && out) {
                if (!(out == '\\' || out == '\"' || space(out)))
                    return {};
            }
            backslash = false;
        }
        if (out) {
            if (parm_len >= sizeof(parm))
                return {};
            parm[parm_len++] = out;
        }
        if (int(p.size()) >= MAX_PARMS)
            break;
    } while (*c++ != '\0');
    if (state != STATE_INITIAL)
        return {};
    return p;
}

void bypassDoubledash(std::string& p0) {
    if (p0.size() >= 3 && p0[0] == '-' && p0[1] == '-')
        p0.erase(0, 2);
}

// An input source: a file read with fgets(), or a buffer read with buf_parse().
struct Source {
    std::string_view data;
    std::size_t pos = 0;
    bool isBuffer = false;

    // fgets(line, size): at most size-1 bytes, up to and including a newline.
    bool fgets(std::string& line, int size) {
        if (pos >= data.size())
            return false;
        line.clear();
        while (int(line.size()) < size - 1 && pos < data.size()) {
            const char ch = data[pos++];
            line.push_back(ch);
            if (ch == '\n')
                break;
        }
        return true;
    }

    // buf_parse(buf, '\n', line, size).
    bool bufParse(std::string& line, int size) {
        bool eol = false;
        int n = 0;
        int c;
        std::string out(std::size_t(size), '\0');
        do {
            c = pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1;
            if (c < 0)
                eol = true;
            if (c <= 0 || c == '\n')
                c = 0;
            if (n >= size)
                break;
            out[std::size_t(n++)] = char(c);
        } while (c);
        out[std::size_t(size - 1)] = '\0';
        line = out.substr(0, out.find('\0'));
        return !(eol && line.empty());
    }

    // in_src_get().
    bool get(std::string& line, int size) {
        if (!isBuffer)
            return fgets(line, size);
        const bool status = bufParse(line, size);
        if (int(line.size()) + 1 < size)
            line += "\n";
        return status;
    }
};

std::string cString(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

// read_inline_file(): the block's content up to the closing tag.
std::string readInline(Source& source, const std::string& closeTag) {
    std::string content;
    std::string line;
    while (source.get(line, OPTION_LINE_SIZE)) {
        const std::string text = cString(line);
        std::size_t start = 0;
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
            ++start;
        if (text.compare(start, closeTag.size(), closeTag) == 0)
            return content;
        content += text;
    }
    return content; // OpenVPN stops with "Endtag missing"; what was read is checked anyway
}

void checkOption(const std::vector<std::string>& p, bool isInline, bool insideConnection, Source* unused);

// Reads options from a source the way read_config_file() / read_config_string() do.
void readOptions(Source& source, bool insideConnection) {
    std::string raw;
    bool first = true;
    for (;;) {
        if (source.isBuffer) {
            if (!source.bufParse(raw, OPTION_LINE_SIZE))
                break;
        } else if (!source.fgets(raw, OPTION_LINE_SIZE + 1)) {
            break;
        }
        std::string text = cString(raw);
        // strlen(line) == OPTION_LINE_SIZE only draws a message in this model.
        if (first && !source.isBuffer && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        first = false;
        std::vector<std::string> p = parseLine(text.c_str());
        if (p.empty())
            continue;
        bypassDoubledash(p[0]);
        bool isInline = false;
        if (p.size() == 1 && !p[0].empty() && p[0].front() == '<' && p[0].back() == '>' && p[0].size() >= 2) {
            p[0] = p[0].substr(1, p[0].size() - 2);
            p.push_back(readInline(source, "</" + p[0] + ">"));
            isInline = true;
        }
        checkOption(p, isInline, insideConnection, nullptr);
    }
}

void checkOption(const std::vector<std::string>& p, bool isInline, bool insideConnection, Source*) {
    if (isInline) {
        if (p[0] == "connection" && !insideConnection) {
            Source content{p[1], 0, true};
            readOptions(content, true);
            return;
        }
        if (!openvpnInlineBlockAllowed(p[0]))
            violation("inline block kept", p[0]);
        return;
    }
    std::string why;
    if (judgeOpenvpnDirective(p, &why) != OpenvpnDirectiveVerdict::keep)
        violation("directive kept", p[0] + " " + why);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const OpenvpnProfileRulesResult filtered = filterOpenvpnProfileBytes(input);
    if (!filtered.accepted())
        return 0;
    Source file{filtered.profile, 0, false};
    readOptions(file, false);

    const OpenvpnProfileRulesResult again = filterOpenvpnProfileBytes(filtered.profile);
    if (!again.accepted() || again.profile != filtered.profile)
        violation("second pass differs", filtered.profile.substr(0, 200));
    return 0;
}
