/*
 * Converts an HTML fragment into styled text blocks. The bytes are first scanned to drop start
 * tags nested beyond a parse limit, then gumbo parses them as body content; the Walker recurses
 * through the tree carrying an inherited SpanStyle, gathers TextRun spans for the current
 * paragraph and flushes them into a TextBlock at each block boundary, saving and restoring
 * indentation and alignment around every block and list. Inline CSS, font colours and tag meanings
 * are folded into the style; images, media, scripts and style elements are dropped with their
 * content.
 */
#include "html_to_spans.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace {

// Deeper nesting than this is read as plain text in the style reached so far: the body of a notice
// must never exhaust the stack, however it is nested.
constexpr int maxDepth = 256;
// The size used when a style has none; rem, em, percentages, small text and heading sizes are all
// computed from it.
constexpr double defaultSize = 14;

const QHash<QString, quint32>& namedColors() {
    // Values are 0xAARRGGBB with full alpha.
    static const QHash<QString, quint32> table{
        {QStringLiteral("black"), 0xFF000000},  {QStringLiteral("white"), 0xFFFFFFFF},
        {QStringLiteral("red"), 0xFFFF0000},    {QStringLiteral("green"), 0xFF008000},
        {QStringLiteral("blue"), 0xFF0000FF},   {QStringLiteral("yellow"), 0xFFFFFF00},
        {QStringLiteral("orange"), 0xFFFFA500}, {QStringLiteral("purple"), 0xFF800080},
        {QStringLiteral("gray"), 0xFF808080},   {QStringLiteral("grey"), 0xFF808080},
        {QStringLiteral("pink"), 0xFFFFC0CB},   {QStringLiteral("brown"), 0xFFA52A2A},
    };
    return table;
}

// These tags close the current paragraph before and after their content; all other elements flow
// inline.
bool isBlockTag(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
        return true;
    default:
        return false;
    }
}

// These elements contribute nothing, not even their text.
bool isSkippedTag(GumboTag tag) {
    return tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_VIDEO || tag == GUMBO_TAG_IFRAME ||
           tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE;
}

// Only ASCII whitespace collapses; a no-break space and other Unicode spaces are kept as they are.
bool isAsciiSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Each run of such whitespace becomes one space: "a \n\t b" gives "a b". A leading run also stays
// as one space; addText removes it at the start of a line.
QString collapseSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (isAsciiSpace(c)) {
            if (!inSpace)
                out.append(u' ');
            inSpace = true;
        } else {
            out.append(c);
            inSpace = false;
        }
    }
    return out;
}

bool isBlank(const QString& text) {
    // Uses QChar::isSpace, so Unicode spaces count too; an empty string counts as blank.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

QString attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value) : QString();
}

QString nodeText(const GumboNode* node) {
    return QString::fromUtf8(node->v.text.text);
}

bool isTextNode(const GumboNode* node) {
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
           node->type == GUMBO_NODE_CDATA;
}

bool isElementNode(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The parser's cost grows with the square of the nesting depth (every start tag searches the
// stack of open elements), so start tags beyond a generous depth are dropped before parsing; their
// text stays. Elements without content or with optional end tags do not count.
constexpr int maxParseDepth = 1000;

// Void elements and elements whose end tags may be left out would raise the count without a
// closing tag ever lowering it.
bool countsForDepth(const QByteArray& name) {
    static const QSet<QByteArray> uncounted{"area",     "base", "br",   "col",    "embed", "hr",    "img",
                                            "input",    "link", "meta", "source", "track", "wbr",   "p",
                                            "li",       "dt",   "dd",   "tr",     "td",    "th",    "option",
                                            "optgroup", "rb",   "rt",   "rp",     "thead", "tbody", "tfoot"};
    return !uncounted.contains(name);
}

// Scans tags by hand without parsing: each counted start tag adds one, any end tag subtracts one,
// never below zero. Once the depth reaches maxParseDepth, further counted start tags are cut out
// while everything else, including their text, is copied.
QByteArray boundNesting(const QByteArray& html) {
    QByteArray out;
    int depth = 0;
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = html.indexOf('<', at)) >= 0) {
        if (at + 1 >= html.size())
            break;
        const char next = html[at + 1];
        // Comments are skipped whole so tags inside them do not count; an unclosed comment ends
        // the scan.
        if (html.mid(at, 4) == "<!--") {
            const qsizetype end = html.indexOf("-->", at + 4);
            at = end < 0 ? html.size() : end + 3;
            continue;
        }
        const qsizetype close = html.indexOf('>', at);
        // A "<" with no later ">" ends the scan, and the rest is copied unchanged.
        if (close < 0)
            break;
        if (next == '/') {
            depth = std::max(0, depth - 1);
        } else if (std::isalpha(static_cast<unsigned char>(next))) {
            qsizetype nameEnd = at + 1;
            // The name is the run of letters and digits after "<", so "<h1 class=x>" gives "h1".
            while (nameEnd < close && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
                ++nameEnd;
            // A tag written as "<br/>" or "<span/>" never changes the depth.
            const bool selfClosing = html[close - 1] == '/';
            if (!selfClosing && countsForDepth(html.mid(at + 1, nameEnd - at - 1).toLower())) {
                if (depth >= maxParseDepth) {
                    // Copies everything up to the dropped tag and resumes just after its ">".
                    out.append(html.constData() + copied, at - copied);
                    copied = close + 1;
                } else {
                    ++depth;
                }
            }
        }
        at = close + 1;
    }
    // copied stays zero only when no tag was dropped, so the input is returned without a copy.
    if (copied == 0)
        return html;
    out.append(html.constData() + copied, html.size() - copied);
    return out;
}

// A decimal number of any length, modulo 256.
int lowByte(QStringView digits) {
    // Keeping the running value below 256 means no number of digits can overflow: "300" goes 3,
    // 30, then 300 % 256 = 44.
    int value = 0;
    for (const QChar c : digits)
        value = (value * 10 + c.digitValue()) % 256;
    return value;
}

} // namespace

std::optional<quint32> HtmlToSpans::parseColor(const QString& raw) {
    // Trimmed and lower-cased first, so "#FFF" and " Red " both match.
    const QString value = raw.trimmed().toLower();
    if (value.startsWith(u'#')) {
        QString hex = value.mid(1);
        // The three-digit shorthand doubles each digit: "abc" becomes "aabbcc".
        if (hex.size() == 3)
            hex = QString(hex[0]).repeated(2) + QString(hex[1]).repeated(2) + QString(hex[2]).repeated(2);
        // Six digits get full alpha in front, so "#336699" gives 0xFF336699; eight digits are read
        // as given, alpha first.
        if (hex.size() == 6)
            hex.prepend(QStringLiteral("ff"));
        if (hex.size() != 8)
            return std::nullopt;
        bool ok = false;
        const quint32 argb = hex.toUInt(&ok, 16);
        // This check admits only ASCII hex digits, independently of what toUInt itself would
        // accept.
        const bool allHex = std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
            return c.unicode() < 128 && std::isxdigit(c.unicode());
        });
        return ok && allHex ? std::optional<quint32>(argb) : std::nullopt;
    }
    // Matches rgb() and rgba() with integer channels and an optional decimal alpha; the pattern is
    // not anchored, so it is found anywhere in the value.
    static const QRegularExpression rgb(
        QStringLiteral(R"(rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\))"));
    const QRegularExpressionMatch match = rgb.match(value);
    if (match.hasMatch()) {
        double alpha = 1;
        if (match.hasCaptured(4)) {
            bool ok = false;
            const double read = match.captured(4).toDouble(&ok);
            if (ok)
                alpha = read;
        }
        // An alpha of 0.5 gives round(127.5) = 128, so 0x80; without an alpha it is 255.
        const auto a = static_cast<quint32>(static_cast<qint64>(std::round(alpha * 255)) % 256);
        const auto r = static_cast<quint32>(lowByte(match.capturedView(1)));
        const auto g = static_cast<quint32>(lowByte(match.capturedView(2)));
        const auto b = static_cast<quint32>(lowByte(match.capturedView(3)));
        // rgb(51, 102, 153) gives 0xFF336699.
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    const auto named = namedColors().constFind(value);
    if (named != namedColors().cend())
        return *named;
    return std::nullopt;
}

namespace {

std::optional<double> cssSize(const QString& value, const SpanStyle& style) {
    QString number;
    for (const QChar c : value)
        if (c.isDigit() || c == u'.')
            number.append(c);
    bool ok = false;
    const double n = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double current = style.size.value_or(defaultSize);
    double size = 0;
    // "rem" is tested before "em" because every "rem" value also ends with "em"; rem scales the
    // default size, em and % the current one, px and pt are taken as they are.
    if (value.endsWith(QLatin1String("rem")))
        size = n * defaultSize;
    else if (value.endsWith(QLatin1String("em")))
        size = n * current;
    else if (value.endsWith(u'%'))
        size = n / 100 * current;
    else if (value.endsWith(QLatin1String("px")) || value.endsWith(QLatin1String("pt")))
        size = n;
    else
        return std::nullopt;
    // "2em" on the default 14 gives 28, clamped to 26; any other unit leaves the size unchanged.
    return std::clamp(size, 10.0, 26.0);
}

// Only two weights result: "bold"/"bolder" and numbers of 600 or more give 700, "normal",
// "initial" and smaller numbers give 400, so "550" is 400.
std::optional<int> cssWeight(const QString& value) {
    if (value == QLatin1String("bold") || value == QLatin1String("bolder"))
        return 700;
    if (value == QLatin1String("normal") || value == QLatin1String("initial"))
        return 400;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number >= 600 ? 700 : 400;
}

} // namespace

// Declarations split on ";" and each at its first ":"; names are lower-cased and later
// declarations override earlier ones. Unknown properties and unparsable values leave the inherited
// style as it is, and italic, underline and line-through can only be switched on here, never off.
SpanStyle HtmlToSpans::applyCss(const QString& css, SpanStyle style) {
    if (css.isEmpty())
        return style;
    for (const QStringView piece : QStringView(css).split(u';')) {
        const qsizetype colon = piece.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = piece.left(colon).trimmed().toString().toLower();
        const QString value = piece.mid(colon + 1).trimmed().toString();
        if (property == QLatin1String("color")) {
            if (const auto color = parseColor(value))
                style.color = color;
        } else if (property == QLatin1String("background-color")) {
            const auto color = parseColor(value);
            // Fully transparent and plain white backgrounds are ignored, keeping the inherited
            // background.
            if (color && (*color >> 24) > 0 && *color != 0xFFFFFFFF)
                style.background = color;
        } else if (property == QLatin1String("font-weight")) {
            if (const auto weight = cssWeight(value))
                style.weight = weight;
        } else if (property == QLatin1String("font-style")) {
            if (value == QLatin1String("italic"))
                style.italic = true;
        } else if (property == QLatin1String("font-size")) {
            if (const auto size = cssSize(value, style))
                style.size = size;
        } else if (property == QLatin1String("text-decoration") ||
                   property == QLatin1String("text-decoration-line")) {
            if (value.contains(QLatin1String("underline")))
                style.underline = true;
            if (value.contains(QLatin1String("line-through")))
                style.lineThrough = true;
        }
    }
    return style;
}

std::optional<BlockAlign> HtmlToSpans::parseAlign(const QString& css) {
    // Searched anywhere in the style text; other values such as "start" give no alignment, so the
    // enclosing block's alignment stays.
    static const QRegularExpression pattern(QStringLiteral(R"(text-align\s*:\s*(\w+))"));
    const QRegularExpressionMatch match = pattern.match(css);
    if (!match.hasMatch())
        return std::nullopt;
    const QStringView word = match.capturedView(1);
    if (word == QLatin1String("center"))
        return BlockAlign::Center;
    if (word == QLatin1String("right"))
        return BlockAlign::Right;
    if (word == QLatin1String("justify"))
        return BlockAlign::Justify;
    if (word == QLatin1String("left"))
        return BlockAlign::Left;
    return std::nullopt;
}

// Holds one conversion's state: finished blocks in out, the runs of the paragraph being built in
// spans, and the indentation and alignment that apply to it. base is a reference to the
// converter's style, so the Walker must not outlive it.
struct HtmlToSpans::Walker {
    const SpanStyle& base;
    quint32 linkColor;
    QList<TextBlock> out;
    QList<TextRun> spans;
    double indent = 0;
    double firstIndent = 0;
    BlockAlign align = BlockAlign::None;

    // At the start of a paragraph or right after a line break, leading spaces are dropped; a text
    // that ends up empty adds no run.
    void addText(const QString& raw, const SpanStyle& style) {
        QString text = collapseSpaces(raw);
        if (spans.isEmpty() || spans.constLast().text.endsWith(u'\n')) {
            qsizetype start = 0;
            while (start < text.size() && text[start] == u' ')
                ++start;
            text.remove(0, start);
        }
        if (!text.isEmpty())
            spans.append(TextRun{text, style, {}});
    }

    // A paragraph with only blank runs is discarded; otherwise trailing blank runs are trimmed and
    // a block is emitted with the current alignment and indents. firstIndent resets so a list
    // marker's hanging indent applies to its own item only, while indent and align stay until the
    // caller restores them.
    void flush() {
        const bool hasText =
            std::any_of(spans.cbegin(), spans.cend(), [](const TextRun& run) { return !isBlank(run.text); });
        if (hasText) {
            // hasText guarantees a non-blank run remains, so this loop stops before the list
            // empties.
            while (isBlank(spans.constLast().text))
                spans.removeLast();
            out.append(TextBlock{spans, align, firstIndent, indent});
        }
        spans = {};
        firstIndent = 0;
    }

    // Text nodes go straight into the current paragraph; element children recurse one level
    // deeper, and comments and other node types are ignored.
    void walk(const GumboVector& children, const SpanStyle& style, int depth) {
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* node = static_cast<const GumboNode*>(children.data[i]);
            if (isTextNode(node))
                addText(nodeText(node), style);
            else if (isElementNode(node))
                element(node, style, depth + 1);
        }
    }

    // The text of a subtree too deep to walk, in document order, without recursion.
    void addFlatText(const GumboNode* root, const SpanStyle& style) {
        // An explicit stack with children pushed in reverse, so the leftmost is taken first and
        // document order holds. Skipped tags drop their subtrees here too, and the whole text
        // becomes one run in the style reached, ignoring inner elements' styles.
        QList<const GumboNode*> pending{root};
        QString text;
        while (!pending.isEmpty()) {
            const GumboNode* node = pending.takeLast();
            if (isTextNode(node)) {
                text += nodeText(node);
            } else if (isElementNode(node) && !isSkippedTag(node->v.element.tag)) {
                const GumboVector& children = node->v.element.children;
                for (unsigned i = children.length; i > 0; --i)
                    pending.append(static_cast<const GumboNode*>(children.data[i - 1]));
            }
        }
        addText(text, style);
    }

    void element(const GumboNode* node, const SpanStyle& inherited, int depth) {
        const GumboElement& element = node->v.element;
        const GumboTag tag = element.tag;
        if (tag == GUMBO_TAG_BR) {
            // A line break is its own run, so addText can see that a new line starts after it.
            spans.append(TextRun{QStringLiteral("\n"), inherited, {}});
            return;
        }
        if (isSkippedTag(tag))
            return;
        // Past maxDepth the subtree is flattened to plain text in the inherited style, so the
        // recursion depth stays bounded.
        if (depth > maxDepth) {
            addFlatText(node, inherited);
            return;
        }
        if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL) {
            list(element, inherited, tag == GUMBO_TAG_OL, depth);
            return;
        }
        // Inline CSS applies first and the tag's meaning overrides it: <b
        // style="font-weight:normal"> still ends up bold.
        SpanStyle style = applyCss(attribute(element, "style"), inherited);
        switch (tag) {
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
            style.weight = 700;
            break;
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
            style.italic = true;
            break;
        case GUMBO_TAG_U:
            style.underline = true;
            break;
        case GUMBO_TAG_S:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_DEL:
            style.lineThrough = true;
            break;
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_SUB:
        case GUMBO_TAG_SUP:
            // Scales the current size: the default 14 becomes 11.9.
            style.size = style.size.value_or(defaultSize) * 0.85;
            break;
        case GUMBO_TAG_FONT:
            if (const auto color = parseColor(attribute(element, "color")))
                style.color = color;
            break;
        case GUMBO_TAG_CODE:
            style.family = QStringLiteral("monospace");
            break;
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6: {
            // The heading tags are consecutive in gumbo's enum, so level runs 1 to 6. Size is the
            // base plus 1.5 × min(4, 6 − level): with base 14, h1 and h2 get 20, h3 18.5, h6 14.
            const int level = 1 + (tag - GUMBO_TAG_H1);
            style.size = base.size.value_or(defaultSize) + 1.5 * std::min(4, std::max(0, 6 - level));
            style.weight = 700;
            break;
        }
        default:
            break;
        }
        // Link colour and underline override any CSS; the children are then walked with the href
        // attached to their runs.
        if (tag == GUMBO_TAG_A) {
            style.color = linkColor;
            style.underline = true;
            link(element, style, attribute(element, "href"), depth);
            return;
        }
        if (isBlockTag(tag)) {
            // Flushing before and after keeps earlier text and later text out of the block's
            // paragraph; saving and restoring makes a blockquote's extra 12 of indent and its
            // alignment apply only inside it.
            flush();
            const double savedIndent = indent;
            const BlockAlign savedAlign = align;
            if (tag == GUMBO_TAG_BLOCKQUOTE)
                indent += 12;
            // A block without text-align keeps its parent's alignment.
            align = parseAlign(attribute(element, "style")).value_or(align);
            walk(element.children, style, depth);
            flush();
            indent = savedIndent;
            align = savedAlign;
            return;
        }
        walk(element.children, style, depth);
    }

    // Each li becomes its own paragraph, indented 16 beyond the list's indent with a first-line
    // indent of −14 so the marker hangs to the left. Children that are not li elements, text
    // included, are skipped; numbering counts li elements only and starts at 1.
    void list(const GumboElement& element, const SpanStyle& style, bool ordered, int depth) {
        flush();
        const double savedIndent = indent;
        indent += 16;
        int number = 0;
        for (unsigned i = 0; i < element.children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
            if (child->type != GUMBO_NODE_ELEMENT || child->v.element.tag != GUMBO_TAG_LI)
                continue;
            ++number;
            firstIndent = -14;
            const QString marker =
                ordered ? QString::number(number) + QStringLiteral(". ") : QStringLiteral("\u2022  ");
            spans.append(TextRun{marker, style, {}});
            // The item's style attribute applies to its content, not to the marker, which keeps
            // the list's style.
            walk(child->v.element.children, applyCss(attribute(child->v.element, "style"), style), depth + 1);
            flush();
        }
        indent = savedIndent;
    }

    void link(const GumboElement& element, const SpanStyle& style, const QString& href, int depth) {
        // Every run added after this index that has no href of its own gets this link's target, so
        // an inner link keeps its own. std::min keeps the start in range when a flush inside the
        // link has emptied spans; runs already flushed into blocks get no href.
        const qsizetype start = spans.size();
        walk(element.children, style, depth);
        if (href.isEmpty())
            return;
        // A block inside the link may have closed the paragraph it started in.
        for (qsizetype i = std::min(start, spans.size()); i < spans.size(); ++i)
            if (spans[i].href.isEmpty())
                spans[i].href = href;
    }
};

QList<TextBlock> HtmlToSpans::convert(const QString& html) {
    // Nesting is bounded on the UTF-8 bytes, which is what gumbo parses.
    const QByteArray utf8 = boundNesting(html.toUtf8());
    GumboOptions options = kGumboDefaultOptions;
    // Parsed as the content of a body element rather than as a whole document.
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    // Parse errors are repaired, not reported; collecting them only costs time.
    options.max_errors = 0;
    // The deleter frees the parse tree with gumbo_destroy_output on every return path.
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&options, utf8.constData(), static_cast<size_t>(utf8.size())),
        [](GumboOutput* parsed) { gumbo_destroy_output(&kGumboDefaultOptions, parsed); });
    Walker walker{_base, _linkColor, {}, {}, 0, 0, BlockAlign::None};
    // A failed parse or a root that is not an element yields no blocks.
    if (output && output->root && isElementNode(output->root))
        walker.walk(output->root->v.element.children, _base, 0);
    // The final flush emits text that no block element closed.
    walker.flush();
    return walker.out;
}
