#pragma once

#include "helpers/html_to_spans.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

// The title and body of a notice flowing around a floating box at the top-left corner (the
// video): lines beside the box are narrower, lines below it use the full width. The body is
// converted once per text; links show the pointing hand and open on a tap. The box itself is a
// sibling placed by the caller at (0, 0) with the size given here.
class PopupWrapText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(qreal boxWidth READ boxWidth WRITE setBoxWidth NOTIFY boxChanged)
    Q_PROPERTY(qreal boxHeight READ boxHeight WRITE setBoxHeight NOTIFY boxChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(int blockCount READ blockCount NOTIFY laidOut)
    Q_PROPERTY(int conversions READ conversions NOTIFY laidOut)

public:
    static constexpr qreal boxGapEnd = 12;
    static constexpr qreal boxGapBelow = 8;
    static constexpr qreal titleRightMargin = 26;
    static constexpr qreal titleBottomMargin = 10;
    static constexpr qreal bodySize = 13.5;
    static constexpr qreal bodyLineHeight = 1.6;
    static constexpr qreal titleSize = 17;
    static constexpr qreal titleLineHeight = 1.35;

    explicit PopupWrapText(QQuickItem* parent = nullptr);
    ~PopupWrapText() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString html() const { return m_html; }
    void setHtml(const QString& html);
    qreal boxWidth() const { return m_boxWidth; }
    void setBoxWidth(qreal width);
    qreal boxHeight() const { return m_boxHeight; }
    void setBoxHeight(qreal height);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& color);
    int blockCount() const { return static_cast<int>(m_blocks.size()); }
    int conversions() const { return m_conversions; }

    // The link under a point of the item, or empty text.
    Q_INVOKABLE QString linkAt(qreal x, qreal y) const;
    // The left edge and the width of the first line of paragraph `index` (0 is the title when there
    // is one), for checks of the flow around the box.
    Q_INVOKABLE QRectF lineRect(int paragraph, int line) const;
    Q_INVOKABLE int paragraphCount() const { return static_cast<int>(m_paragraphs.size()); }

    void paint(QPainter* painter) override;

signals:
    void titleChanged();
    void htmlChanged();
    void boxChanged();
    void textColorChanged();
    void linkColorChanged();
    void laidOut();
    void linkActivated(const QString& url);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void componentComplete() override;

private:
    struct LinkRange {
        int start;
        int length;
        QString href;
    };
    struct Paragraph {
        std::unique_ptr<QTextLayout> layout;
        QList<LinkRange> links;
        qreal lineHeight = 1;
        qreal leftMargin = 0;
        qreal firstIndent = 0;
        qreal rightMargin = 0;
        qreal bottomMargin = 0;
        qreal fontSize = 0;
    };

    void convertIfNeeded();
    void relayout();
    QFont fontFor(const SpanStyle& style) const;

    QString m_title;
    QString m_html;
    qreal m_boxWidth = 0;
    qreal m_boxHeight = 0;
    QColor m_textColor;
    QColor m_linkColor;
    bool m_converted = false;
    int m_conversions = 0;
    QList<TextBlock> m_blocks;
    std::vector<Paragraph> m_paragraphs;
    QString m_pressedLink;
};
