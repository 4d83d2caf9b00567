#pragma once

#include <QList>
#include <QString>

#include <optional>

// The style of one text run. Colours are ARGB; an absent value inherits from the paragraph.
struct SpanStyle {
    std::optional<quint32> color;
    std::optional<quint32> background;
    std::optional<double> size;
    std::optional<int> weight;
    bool italic = false;
    bool underline = false;
    bool lineThrough = false;
    QString family;
    // Line height as a multiple of the size; only the base style sets it.
    std::optional<double> height;

    bool operator==(const SpanStyle&) const = default;
};

struct TextRun {
    QString text;
    SpanStyle style;
    // The link target; empty for plain text and for links without a target.
    QString href;
};

enum class BlockAlign { None, Left, Center, Right, Justify };

// One wrappable paragraph of runs.
struct TextBlock {
    QList<TextRun> runs;
    BlockAlign align = BlockAlign::None;
    // Extra indent of the first line; negative values hang it out into the left margin.
    double firstIndent = 0;
    double leftMargin = 0;
    static constexpr double bottomMargin = 6;
};

// Turns a notice body (an HTML fragment) into paragraphs of styled runs. It understands a small
// fixed set of tags and inline CSS; everything else is transparent or dropped. Nothing is fetched
// or run: pictures, media, frames, scripts and style sheets are skipped with their content.
class HtmlToSpans {
public:
    HtmlToSpans(SpanStyle base, quint32 linkColor) : _base(std::move(base)), _linkColor(linkColor) {}

    QList<TextBlock> convert(const QString& html);

    // ARGB of a CSS colour ("#abc", "#aabbcc", "#80aabbcc", "rgb(...)", "rgba(...)", a few names).
    static std::optional<quint32> parseColor(const QString& value);
    // The style after the declarations of a "style" attribute.
    static SpanStyle applyCss(const QString& css, SpanStyle style);
    // The alignment a "style" attribute asks for, if any.
    static std::optional<BlockAlign> parseAlign(const QString& css);

private:
    struct Walker;

    SpanStyle _base;
    quint32 _linkColor;
};
