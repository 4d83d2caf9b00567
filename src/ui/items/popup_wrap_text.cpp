/*
 * Lays out a popup's title and HTML body as wrapped paragraphs that flow beside a box at the top
 * left, then paints them and handles hovering and clicks on links. HtmlToSpans converts the HTML
 * once into blocks of styled runs. relayout rebuilds one QTextLayout per paragraph from those
 * blocks whenever the text, title, box or width changes, but only after componentComplete. paint,
 * linkAt and lineRect all read the paragraphs that the last relayout left.
 */
#include "popup_wrap_text.h"

#include "app_fonts.h"
#include "link_opener.h"

#include <QCursor>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace {

// None and Left both give left alignment.
Qt::Alignment alignmentOf(BlockAlign align) {
    switch (align) {
    case BlockAlign::Center:
        return Qt::AlignHCenter;
    case BlockAlign::Right:
        return Qt::AlignRight;
    case BlockAlign::Justify:
        return Qt::AlignJustify;
    case BlockAlign::Left:
    case BlockAlign::None:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

PopupWrapText::PopupWrapText(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Only left presses reach the item. Hover events drive the pointing-hand cursor over links.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setAntialiasing(true);
}

PopupWrapText::~PopupWrapText() = default;

void PopupWrapText::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
    relayout();
}

void PopupWrapText::setHtml(const QString& html) {
    if (html == m_html)
        return;
    m_html = html;
    // Marks the body for a new conversion at the next relayout.
    m_converted = false;
    emit htmlChanged();
    relayout();
}

void PopupWrapText::setBoxWidth(qreal width) {
    if (qFuzzyCompare(width, m_boxWidth))
        return;
    m_boxWidth = width;
    emit boxChanged();
    relayout();
}

void PopupWrapText::setBoxHeight(qreal height) {
    if (qFuzzyCompare(height, m_boxHeight))
        return;
    m_boxHeight = height;
    emit boxChanged();
    relayout();
}

// The body keeps the colours of its first conversion; only a new text converts it again.
void PopupWrapText::setTextColor(const QColor& color) {
    if (color == m_textColor)
        return;
    m_textColor = color;
    emit textColorChanged();
}

void PopupWrapText::setLinkColor(const QColor& color) {
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    emit linkColorChanged();
}

void PopupWrapText::componentComplete() {
    QQuickPaintedItem::componentComplete();
    relayout();
}

void PopupWrapText::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only a width change rewraps the text. relayout sets the implicit height itself, so a height
    // change alone must not trigger it.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        relayout();
}

void PopupWrapText::convertIfNeeded() {
    if (m_converted)
        return;
    SpanStyle base;
    // Invalid colours fall back to opaque black for text and a fixed colour for links.
    base.color = m_textColor.isValid() ? m_textColor.rgba() : 0xFF000000;
    base.size = bodySize;
    base.height = bodyLineHeight;
    m_blocks = HtmlToSpans(base, m_linkColor.isValid() ? m_linkColor.rgba() : 0xFFA2750B).convert(m_html);
    m_converted = true;
    // Counts how many times the body has been converted.
    ++m_conversions;
}

QFont PopupWrapText::fontFor(const SpanStyle& style) const {
    QFont font;
    // Runs styled as monospace get the generic monospace family. All other runs use the app text
    // font with the Chinese font as a fallback.
    if (style.family == QLatin1String("monospace")) {
        font.setFamilies({QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({AppFonts::text(), AppFonts::chinese()});
    }
    // The pixel size is rounded and at least 1, so a size of 0.4 still gives a 1 px font. An
    // absent size uses bodySize.
    font.setPixelSize(std::max(1, qRound(style.size.value_or(bodySize))));
    // An absent weight means 400.
    font.setWeight(QFont::Weight(style.weight.value_or(400)));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.lineThrough);
    return font;
}

void PopupWrapText::relayout() {
    if (!isComponentComplete())
        return;
    convertIfNeeded();

    // Paragraphs are rebuilt from scratch on each pass, so the previous layouts and their link
    // ranges are discarded.
    m_paragraphs.clear();
    auto addParagraph = [this](const QList<TextRun>& runs, BlockAlign align, qreal leftMargin,
                               qreal firstIndent, qreal rightMargin, qreal bottomMargin, qreal lineHeight) {
        Paragraph paragraph;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        qreal largest = 0;
        for (const TextRun& run : runs) {
            QString piece = run.text;
            // Newlines become line separators, which QTextLayout breaks on within one paragraph.
            piece.replace(u'\n', QChar::LineSeparator);
            QTextLayout::FormatRange range;
            // Ranges are offsets into the paragraph's joined text. Runs "ab" and "cde" give ranges
            // (0, 2) and (2, 3).
            range.start = static_cast<int>(text.size());
            range.length = static_cast<int>(piece.size());
            range.format.setFont(fontFor(run.style));
            // A run without its own colour takes the current text colour.
            range.format.setForeground(QColor::fromRgba(run.style.color.value_or(m_textColor.rgba())));
            if (run.style.background)
                range.format.setBackground(QColor::fromRgba(*run.style.background));
            formats.append(range);
            // Link ranges use the same offsets, so linkAt can match a cursor position against
            // them.
            if (!run.href.isEmpty())
                paragraph.links.append({range.start, range.length, run.href});
            // The largest run size sets the line pitch for the whole paragraph.
            largest = std::max(largest, run.style.size.value_or(bodySize));
            text += piece;
        }
        paragraph.layout =
            std::make_unique<QTextLayout>(text, fontFor(runs.isEmpty() ? SpanStyle{} : runs.first().style));
        paragraph.layout->setFormats(formats);
        QTextOption option(alignmentOf(align));
        // A long word with no break point wraps anywhere rather than overflowing.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        paragraph.layout->setTextOption(option);
        paragraph.leftMargin = leftMargin;
        paragraph.firstIndent = firstIndent;
        paragraph.rightMargin = rightMargin;
        paragraph.bottomMargin = bottomMargin;
        paragraph.lineHeight = lineHeight;
        paragraph.fontSize = largest;
        m_paragraphs.push_back(std::move(paragraph));
    };

    // The title becomes the first paragraph, at weight 800 and with its own right margin and
    // spacing.
    if (!m_title.isEmpty()) {
        SpanStyle titleStyle;
        titleStyle.color = m_textColor.rgba();
        titleStyle.size = titleSize;
        titleStyle.weight = 800;
        addParagraph({TextRun{m_title, titleStyle, {}}}, BlockAlign::None, 0, 0, titleRightMargin,
                     titleBottomMargin, titleLineHeight);
    }
    // Body blocks have no right margin and all share TextBlock::bottomMargin.
    for (const TextBlock& block : std::as_const(m_blocks))
        addParagraph(block.runs, block.align, block.leftMargin, block.firstIndent, 0, TextBlock::bottomMargin,
                     bodyLineHeight);

    const qreal fullWidth = width();
    // A box with zero height or zero width takes no room. Otherwise it takes its size plus a gap.
    const qreal boxBottom = m_boxHeight > 0 ? m_boxHeight + boxGapBelow : 0;
    const qreal boxIndent = m_boxWidth > 0 ? m_boxWidth + boxGapEnd : 0;
    qreal y = 0;
    for (Paragraph& paragraph : m_paragraphs) {
        QTextLayout& layout = *paragraph.layout;
        layout.beginLayout();
        bool first = true;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line whose top is above the box's bottom is indented by the box width. Text
            // therefore wraps beside the box and returns to full width below it.
            const qreal beside = y < boxBottom ? boxIndent : 0;
            const qreal x = beside + paragraph.leftMargin + (first ? paragraph.firstIndent : 0);
            // The width never drops below 1, so even a very narrow item gets lines.
            line.setLineWidth(std::max<qreal>(1, fullWidth - x - paragraph.rightMargin));
            // Each line advances by the larger of its natural height and fontSize × lineHeight,
            // and sits centred in that advance. A 20 px line in a 30 px advance sits 5 px down.
            const qreal advance = std::max(line.height(), paragraph.fontSize * paragraph.lineHeight);
            line.setPosition(QPointF(x, y + (advance - line.height()) / 2));
            y += advance;
            first = false;
        }
        layout.endLayout();
        y += paragraph.bottomMargin;
    }
    // The implicit height covers the box even when the text is shorter.
    setImplicitHeight(std::max(y, boxBottom));
    update();
    // laidOut tells QML that the line positions read by lineRect are current.
    emit laidOut();
}

void PopupWrapText::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::TextAntialiasing);
    for (const Paragraph& paragraph : m_paragraphs)
        paragraph.layout->draw(painter, QPointF());
}

QString PopupWrapText::linkAt(qreal x, qreal y) const {
    for (const Paragraph& paragraph : m_paragraphs) {
        if (paragraph.links.isEmpty())
            continue;
        const QTextLayout& layout = *paragraph.layout;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QRectF rect = line.naturalTextRect();
            // Only a point over a line's drawn text counts. The space past the end of a short line
            // is never a link.
            if (y < line.y() || y >= line.y() + line.height() || x < rect.left() || x > rect.right())
                continue;
            // CursorOnCharacter picks the character under x rather than the nearest boundary.
            const int cursor = line.xToCursor(x, QTextLine::CursorOnCharacter);
            for (const LinkRange& link : paragraph.links)
                if (cursor >= link.start && cursor < link.start + link.length)
                    return link.href;
            // The first line under the point decides. If that character is not in a link, the
            // whole search ends.
            return {};
        }
    }
    return {};
}

QRectF PopupWrapText::lineRect(int paragraph, int line) const {
    // Out-of-range indices give an empty rect.
    if (paragraph < 0 || paragraph >= paragraphCount())
        return {};
    const QTextLayout& layout = *m_paragraphs[static_cast<size_t>(paragraph)].layout;
    if (line < 0 || line >= layout.lineCount())
        return {};
    const QTextLine textLine = layout.lineAt(line);
    // Uses the line's assigned width rather than its text width.
    return QRectF(textLine.x(), textLine.y(), textLine.width(), textLine.height());
}

void PopupWrapText::hoverMoveEvent(QHoverEvent* event) {
    const QPointF at = event->position();
    if (linkAt(at.x(), at.y()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void PopupWrapText::mousePressEvent(QMouseEvent* event) {
    m_pressedLink = linkAt(event->position().x(), event->position().y());
    // An ignored press passes to the items below, so this item gets no release for it.
    if (m_pressedLink.isEmpty())
        event->ignore();
}

void PopupWrapText::mouseReleaseEvent(QMouseEvent* event) {
    const QString link = linkAt(event->position().x(), event->position().y());
    // A link opens only when the press and the release fall on the same href, so dragging from one
    // link to another does nothing.
    if (!link.isEmpty() && link == m_pressedLink) {
        emit linkActivated(link);
        LinkOpener::open(link);
    }
    m_pressedLink.clear();
}
