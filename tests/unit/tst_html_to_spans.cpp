/*
 * Checks HtmlToSpans, which turns an HTML body into text blocks of styled runs. describe() prints
 * each result as a compact string, and each row compares that string with an expected one. The
 * converter is built from a base style and a link colour, and describe prints only what a run
 * changes from the base. Separate tests check that the link colour follows the one passed in, and
 * that very deep or very large bodies still convert within 20 s.
 */
#include "helpers/html_to_spans.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Colours are 32-bit ARGB with alpha in the top byte, as the eight-digit hex row shows; the two
// accents are passed to the converter as the link colour.
constexpr quint32 textColor = 0xFF1A1A1A;
constexpr quint32 darkAccent = 0xFFF2BF45;
constexpr quint32 lightAccent = 0xFFA2750B;

// Base text size is 13.5, and the size rows scale from it: 150% gives 20.25, and small gives
// 11.475, which is 0.85 × 13.5.
SpanStyle baseStyle() {
    SpanStyle base;
    base.color = textColor;
    base.size = 13.5;
    base.height = 1.6;
    return base;
}

// One block per line: "[align first indent] run|run|…", each run its text in quotes followed by
// what differs from the base style.
QString describe(const QList<TextBlock>& blocks) {
    const SpanStyle base = baseStyle();
    QStringList lines;
    for (const TextBlock& block : blocks) {
        // Index 0, printed as -, stands for no explicit alignment; the other entries are indexed
        // by the alignment cast to int.
        static const char* const aligns[] = {"-", "left", "center", "right", "justify"};
        QStringList runs;
        for (const TextRun& run : block.runs) {
            // Newlines inside a run print as \n, so a break run stays on one line of the
            // description.
            QString text = '"' + QString(run.text).replace('\n', "\\n") + '"';
            const SpanStyle& s = run.style;
            if (s.color != base.color)
                text += " #" + QString::number(s.color.value_or(0), 16);
            if (s.background)
                text += " bg#" + QString::number(*s.background, 16);
            if (s.size != base.size)
                text += " " + QString::number(s.size.value_or(0));
            if (s.weight)
                text += " w" + QString::number(*s.weight);
            if (s.italic)
                text += " i";
            if (s.underline)
                text += " u";
            if (s.lineThrough)
                text += " s";
            if (!s.family.isEmpty())
                text += " " + s.family;
            if (!run.href.isEmpty())
                text += " ->" + run.href;
            runs << text;
        }
        // Each block prints its alignment, first-line indent and left margin, then its runs joined
        // by |.
        lines << QString("[%1 %2 %3] ")
                         .arg(aligns[int(block.align)])
                         .arg(block.firstIndent)
                         .arg(block.leftMargin) +
                     runs.join('|');
    }
    return lines.join('\n');
}

} // namespace

class TestHtmlToSpans : public QObject {
    Q_OBJECT

private slots:
    void convert_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("blocks");
        // Runs of whitespace collapse to one space, even across tag boundaries.
        QTest::newRow("collapsed spaces") << "<p>Hello <b>big</b>  world</p>"
                                          << R"([- 0 0] "Hello "|"big" w700|" world")";
        QTest::newRow("two paragraphs") << "<p>  one</p><p>\n two</p>"
                                        << "[- 0 0] \"one\"\n[- 0 0] \"two\"";
        // A break becomes its own run; a final break before the paragraph ends produces none.
        QTest::newRow("trailing break dropped") << "<p>a<br>b<br></p>"
                                                << R"([- 0 0] "a"|"\n"|"b")";
        QTest::newRow("text after a break loses its leading space") << "a<br>  b"
                                                                    << R"([- 0 0] "a"|"\n"|"b")";
        // Paragraphs holding only a space or only a break produce no block at all.
        QTest::newRow("blank paragraph") << "<p> </p><p><br></p>"
                                         << "";
        // List items get a first-line indent of -14 and a left margin of 16 per level, so the
        // marker hangs to the left of the text. Nested items reach a margin of 32, and text after
        // a nested list continues at margin 16 with no indent.
        QTest::newRow("ordered list") << "<ol><li>a</li><li>b</li></ol>"
                                      << "[- -14 16] \"1. \"|\"a\"\n[- -14 16] \"2. \"|\"b\"";
        QTest::newRow("bullet") << "<ul><li>x</li></ul>"
                                << "[- -14 16] \"\u2022  \"|\"x\"";
        QTest::newRow("nested list")
            << "<ul><li>a<ol><li>b</li></ol>c</li></ul>"
            << "[- -14 16] \"\u2022  \"|\"a\"\n[- -14 32] \"1. \"|\"b\"\n[- 0 16] \"c\"";
        // Content that sits directly inside a list, outside any li, is dropped.
        QTest::newRow("list ignores other children") << "<ol>x<li>a</li></ol>"
                                                     << "[- -14 16] \"1. \"|\"a\"";
        QTest::newRow("centred") << R"(<p style="text-align: center">c</p>)"
                                 << R"([center 0 0] "c")";
        // start leaves the right alignment inherited from the div in place.
        QTest::newRow("align start keeps")
            << R"(<div style="text-align:right"><p style="text-align:start">r</p></div>)"
            << R"([right 0 0] "r")";
        // A blockquote adds a left margin of 12 to its own block only.
        QTest::newRow("blockquote") << "<blockquote>q</blockquote>after"
                                    << "[- 0 12] \"q\"\n[- 0 0] \"after\"";
        // Three-digit hex doubles each digit and gains full alpha.
        QTest::newRow("short hex") << R"(<span style="color:#0f0">g</span>)"
                                   << R"([- 0 0] "g" #ff00ff00)";
        QTest::newRow("eight-digit hex is alpha first") << R"(<span style="color:#80ff0000">r</span>)"
                                                        << R"([- 0 0] "r" #80ff0000)";
        // Alpha 0.5 × 255 = 127.5 rounds to 0x80. In the next row the rgb channels wrap modulo
        // 256: 256 becomes 0 and 257 becomes 1.
        QTest::newRow("rgba rounds alpha") << R"~(<span style="color: rgba(255,0,0,0.5)">r</span>)~"
                                           << R"([- 0 0] "r" #80ff0000)";
        QTest::newRow("rgb wraps") << R"~(<span style="color:rgb(256, 257, 1)">w</span>)~"
                                   << R"([- 0 0] "w" #ff000101)";
        QTest::newRow("unknown name") << R"(<span style="color:teal">t</span>)"
                                      << R"([- 0 0] "t")";
        // Colour names match whatever their case and surrounding spaces, while a name outside the
        // known set, such as teal, is ignored.
        QTest::newRow("named colour") << R"(<span style="color: Orange ">o</span>)"
                                      << R"([- 0 0] "o" #ffffa500)";
        // A five-digit hex or non-hex digits leave the colour unset.
        QTest::newRow("bad hex") << R"(<span style="color:#12345">x</span><font color="#zzz">y</font>)"
                                 << R"([- 0 0] "x"|"y")";
        QTest::newRow("font colour") << R"(<font color="blue">f</font>)"
                                     << R"([- 0 0] "f" #ff0000ff)";
        // Both a white and a fully transparent background are dropped; only the yellow one is
        // kept.
        QTest::newRow("backgrounds")
            << R"~(<span style="background-color:#fff">a</span><span style="background-color:rgba(0,0,0,0)">b</span><span style="background-color:yellow">c</span>)~"
            << R"([- 0 0] "a"|"b"|"c" bg#ffffff00)";
        // Links take the accent colour and an underline, and every run inside the link carries its
        // href.
        QTest::newRow("link")
            << R"(<a href="https://x.test">go <b>now</b></a>)"
            << R"([- 0 0] "go " #fff2bf45 u ->https://x.test|"now" #fff2bf45 w700 u ->https://x.test)";
        // An empty href still styles the run as a link but records no target.
        QTest::newRow("empty href") << R"(<a href="">no</a>)"
                                    << R"([- 0 0] "no" #fff2bf45 u)";
        // Images, media, scripts, styles and frames vanish together with their contents.
        QTest::newRow("picture and media skipped")
            << R"(<p>a<img src="https://x.test/p.png">b</p><video src="v.mp4">v</video><script>alert(1)</script><style>p{}</style><iframe src="x"></iframe>)"
            << R"([- 0 0] "a"|"b")";
        QTest::newRow("u and s") << "<u><s>both</s></u>"
                                 << R"([- 0 0] "both" u s)";
        // h1 and h3 scale up the base size, h6 keeps it, and every heading is bold.
        QTest::newRow("headings") << "<h1>a</h1><h3>b</h3><h6>c</h6>"
                                  << "[- 0 0] \"a\" 19.5 w700\n[- 0 0] \"b\" 18 w700\n[- 0 0] \"c\" w700";
        QTest::newRow("small and code") << "<small>s</small><code>c</code>"
                                        << R"([- 0 0] "s" 11.475|"c" monospace)";
        // 2em would be 27 and is clamped to 26, while 0.5rem and -5px are both raised to 10. A
        // bare number without a unit is ignored.
        QTest::newRow("em size clamped") << R"(<span style="font-size:2em">a</span>)"
                                         << R"([- 0 0] "a" 26)";
        QTest::newRow("percent") << R"(<span style="font-size:150%">a</span>)"
                                 << R"([- 0 0] "a" 20.25)";
        QTest::newRow("rem clamped") << R"(<span style="font-size:0.5rem">a</span>)"
                                     << R"([- 0 0] "a" 10)";
        QTest::newRow("px") << R"(<span style="font-size:18px">a</span>)"
                            << R"([- 0 0] "a" 18)";
        QTest::newRow("bare number unchanged") << R"(<span style="font-size:16">a</span>)"
                                               << R"([- 0 0] "a")";
        QTest::newRow("negative px") << R"(<span style="font-size:-5px">a</span>)"
                                     << R"([- 0 0] "a" 10)";
        // A b tag stays bold despite font-weight:normal on itself, 650 rounds up to 700, and Bold
        // with a capital B is not recognised.
        QTest::newRow("weights")
            << R"(<b style="font-weight:normal">n</b><span style="font-weight:650">h</span><span style="font-weight:Bold">x</span>)"
            << R"([- 0 0] "n" w700|"h" w700|"x")";
        // An inner weight of 300 prints as 400 and does not inherit the outer bold.
        QTest::newRow("weight from css before the tag")
            << R"(<span style="font-weight:bold"><span style="font-weight:300">l</span></span>)"
            << R"([- 0 0] "l" w400)";
        // font-style:normal does not cancel an enclosing i tag.
        QTest::newRow("italic stays") << R"(<i><span style="font-style:normal">i</span></i>)"
                                      << R"([- 0 0] "i" i)";
        QTest::newRow("decoration line")
            << R"(<span style="text-decoration-line: underline line-through">d</span>)"
            << R"([- 0 0] "d" u s)";
        // Declarations apply in order, so the later colour wins; empty and malformed declarations
        // are skipped.
        QTest::newRow("later declaration wins") << R"(<span style="color:red; color : blue;;junk">c</span>)"
                                                << R"([- 0 0] "c" #ff0000ff)";
        // Entities are decoded, and the non-breaking space survives as U+00A0 instead of
        // collapsing.
        QTest::newRow("entities decoded") << "<p>a &amp; b&nbsp;c</p>"
                                          << "[- 0 0] \"a & b\u00a0c\"";
        QTest::newRow("unknown tags transparent") << "<custom>x<span>y</span></custom>"
                                                  << R"([- 0 0] "x"|"y")";
        // Unclosed tags are repaired, so the bold carries on into the next paragraph.
        QTest::newRow("malformed repaired") << "<p><b>open<p>next"
                                            << "[- 0 0] \"open\" w700\n[- 0 0] \"next\" w700";
    }

    void convert() {
        QFETCH(QString, html);
        QFETCH(QString, blocks);
        // Every row gets a new converter with the dark accent.
        QCOMPARE(describe(HtmlToSpans(baseStyle(), darkAccent).convert(html)), blocks);
    }

    void linkColourFollowsTheTheme() {
        // The same kind of link converted with the light accent must take that accent, and a
        // mailto href is kept exactly as written.
        const auto blocks =
            HtmlToSpans(baseStyle(), lightAccent).convert(R"(<a href="mailto:a@b.test">m</a>)");
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].runs[0].style.color, std::optional<quint32>(lightAccent));
        QCOMPARE(blocks[0].runs[0].href, QString("mailto:a@b.test"));
    }

    // A body of any nesting depth or size converts, and in reasonable time.
    void hostileBodies_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("contains");
        // Unclosed tags nested 50000 or 20000 deep, and a body of 40000 paragraphs; each row names
        // a word that must end the last run.
        QTest::newRow("deep spans") << QString("<span>").repeated(50000) + "deep"
                                    << "deep";
        QTest::newRow("deep divs") << QString("<div>").repeated(50000) + "deep"
                                   << "deep";
        QTest::newRow("deep lists") << QString("<ul><li>").repeated(20000) + "deep"
                                    << "deep";
        QTest::newRow("deep bold") << QString("<b><i>").repeated(20000) + "deep"
                                   << "deep";
        QTest::newRow("large")
            << QString("<p>word <b>bold</b> <a href='https://a.test'>link</a></p>").repeated(40000) << "link";
    }

    void hostileBodies() {
        QFETCH(QString, html);
        QFETCH(QString, contains);
        QElapsedTimer timer;
        timer.start();
        const auto blocks = HtmlToSpans(baseStyle(), darkAccent).convert(html);
        QVERIFY(!blocks.isEmpty());
        // The final word must land in the last run of the last block, which shows the whole body
        // was read.
        QVERIFY(blocks.constLast().runs.constLast().text.contains(contains));
        // The time is checked only after convert returns, so the 20 s bound fails a slow
        // conversion but cannot interrupt one that never ends.
        QVERIFY2(timer.elapsed() < 20000, "conversion stalled");
    }
};

QTEST_GUILESS_MAIN(TestHtmlToSpans)
#include "tst_html_to_spans.moc"
