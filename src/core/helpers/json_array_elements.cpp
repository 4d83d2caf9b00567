/*
 * Scans a JSON list once, byte by byte, and records where each top-level element starts and how
 * long it is, without building any values. The scan tracks whether it is inside a string and how
 * deeply brackets and braces nest. Only a comma or closing bracket at depth zero ends an element.
 */
#include "json_array_elements.h"

#include "json_read.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
} // namespace

QList<std::pair<qsizetype, qsizetype>> jsonArrayElements(const QByteArray& text) {
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && isBlank(data[i]))
        ++i;
    if (i == size || data[i] != '[')
        throw JsonReadError("the reply is not a JSON list");
    ++i;

    QList<std::pair<qsizetype, qsizetype>> elements;
    int depth = 0;
    bool inString = false;
    qsizetype start = -1;
    for (; i < size; ++i) {
        const char c = data[i];
        if (inString) {
            // A backslash skips the next byte, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        // The first byte that is not blank, a comma or a closing bracket starts an element, and
        // its length keeps any blanks before the next comma. For example, "[1 , 2]" gives (1, 2)
        // and (5, 1).
        if (start < 0 && !isBlank(c) && c != ',' && c != ']')
            start = i;
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case '}':
            --depth;
            break;
        case ']':
            if (depth == 0) {
                if (start >= 0)
                    elements.append({start, i - start});
                for (++i; i < size && isBlank(data[i]);)
                    ++i;
                if (i != size)
                    throw JsonReadError("unexpected text after the JSON list");
                return elements;
            }
            --depth;
            break;
        case ',':
            if (depth == 0) {
                if (start < 0)
                    throw JsonReadError("empty element in the JSON list");
                elements.append({start, i - start});
                start = -1;
            }
            break;
        default:
            break;
        }
    }
    throw JsonReadError("the JSON list is cut short");
}
