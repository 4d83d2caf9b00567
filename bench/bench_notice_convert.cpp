// Converting a notice body of about 50 KB (paragraphs, styles, lists, links) into styled blocks.
#include "bench_figure.h"

#include "helpers/html_to_spans.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
    QString body;
    const QString piece = QStringLiteral(
        "<p style=\"text-align:center\">Servers in <b>Singapore</b> are <span "
        "style=\"color:#d6a21e;font-size:1.2em\">"
        "upgraded</span> tonight &amp; <a href=\"https://corva.test/news\">read more</a>.</p>"
        "<ul><li>Expected time: <i>30 minutes</i></li><li>Other regions are not affected</li></ul>");
    // The piece is appended whole until the body holds at least 50 × 1024 UTF-16 code units, so it
    // ends slightly past that. The piece is all ASCII, so this count equals the UTF-8 byte count
    // printed below.
    while (body.size() < 50 * 1024)
        body += piece;

    SpanStyle base;
    base.color = 0xFF1A1A1A;
    base.size = 13.5;
    base.height = 1.6;
    std::vector<double> times;
    int blocks = 0;
    // A new converter is built inside each timed run, so its construction counts too. `blocks`
    // keeps only the last run's count, and with the same input every run should give the same
    // number.
    for (int run = 0; run < 50; ++run) {
        QElapsedTimer timer;
        timer.start();
        blocks = static_cast<int>(HtmlToSpans(base, 0xFFA2750B).convert(body).size());
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // After sorting 50 times, times[25] is the reported median (the upper of the two middle
    // values) and back() is the worst.
    std::sort(times.begin(), times.end());
    std::printf("notice body %lld bytes, %d blocks: median %.2f ms, worst %.2f ms (50 runs)\n",
                static_cast<long long>(body.toUtf8().size()), blocks, times[times.size() / 2], times.back());
    printFigure("50 KB notice body: median conversion", times[times.size() / 2], "ms");
    printFigure("50 KB notice body: worst conversion", times.back(), "ms");
    return 0;
}
