// A notice with a cached video, opened in a window as the start-up work opens it: the time from
// the request to the dialog's first frame (target: 100 ms), to the video playing (target: 500 ms)
// and to its first video frame on screen; then, while it plays for a few seconds, the frames that
// took over 33 ms (count, longest). The first opening loads the media framework; a second one, two
// seconds after the first closed, is measured as well. Run under xvfb-run -a with QT_QPA_PLATFORM=xcb (video
// needs OpenGL). Prints figures; never fails on them.
#include "bench_figure.h"
#include "bench_service.h"
#include "frame_clock.h"

#include "qml_window.h"
#include "services/file_cache.h"
#include "startup_dialogs.h"
#include "ui_setup.h"
#include "visual_tree.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

constexpr int kPlayMs = 4000;

struct Opening {
    double createdMs = -1; // the dialog made and opened, before any frame
    double firstFrameMs = -1;
    double videoMadeMs = -1; // the video element made (after the dialog's first frame)
    double playingMs = -1;
    double videoFrameMs = -1;
    FrameClock::Summary playback;
};

Opening openNotice(QQuickWindow& window, QQuickItem& root, const QVariantMap& notice) {
    Opening result;
    FrameClock frames(window);
    QElapsedTimer clock;
    clock.start();
    // Created and opened within the emission, by the host.
    emit StartupDialogs::instance()->noticeRequested(notice);
    result.createdMs = clock.nsecsElapsed() / 1e6;
    QQuickItem* video = nullptr;
    QObject* output = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (result.firstFrameMs < 0)
                result.firstFrameMs = frames.firstFrameMs();
            if (!video && (video = findVisualItem(window.contentItem(), QStringLiteral("popupVideo"))))
                output = video->findChild<QObject*>(QStringLiteral("videoOutput"));
            if (video && result.videoMadeMs < 0)
                result.videoMadeMs = clock.nsecsElapsed() / 1e6;
            if (video && result.playingMs < 0 && video->property("playing").toBool())
                result.playingMs = clock.nsecsElapsed() / 1e6;
            // The output knows the picture's size once the first decoded frame reached it.
            if (output && result.videoFrameMs < 0 && output->property("sourceRect").toRectF().width() > 0)
                result.videoFrameMs = clock.nsecsElapsed() / 1e6;
            return result.firstFrameMs >= 0 && result.playingMs >= 0 && result.videoFrameMs >= 0;
        },
        10000);
    if (!shown) {
        std::printf("The notice's video did not start in time\n");
        return result;
    }
    frames.restart();
    QTest::qWait(kPlayMs);
    result.playback = frames.summary();

    QObject* host = root.findChild<QObject*>(QStringLiteral("dialogHost"));
    if (QObject* dialog = host ? host->property("dialog").value<QObject*>() : nullptr)
        QMetaObject::invokeMethod(dialog, "close");
    // Closed, and its items gone.
    if (!QTest::qWaitFor(
            [&] {
                return host && !host->property("dialog").value<QObject*>() &&
                       !findVisualItem(window.contentItem(), QStringLiteral("popupVideo"));
            },
            5000))
        std::fprintf(stderr, "The notice did not close\n");
    return result;
}

void report(const char* which, const Opening& o) {
    std::printf("%s: dialog made %.1f ms, its first frame %.1f ms (target 100), video element made "
                "%.1f ms, video playing %.1f ms (target 500), first video frame %.1f ms\n",
                which, o.createdMs, o.firstFrameMs, o.videoMadeMs, o.playingMs, o.videoFrameMs);
    std::printf("%s: while playing %d s: %d frames, %d over 33 ms, longest %.1f ms, longest gap %.1f ms\n",
                which, kPlayMs / 1000, o.playback.frames, o.playback.over33, o.playback.longestMs,
                o.playback.longestGapMs);
}

} // namespace

int main(int argc, char* argv[]) {
    // Every frame on this thread, so that a frame's cost is what the user waits for.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    BenchService bench;
    if (!bench.start())
        return 1;
    StandIn& service = bench.standIn();
    const QString url = service.baseUrl() + QStringLiteral("/media/notice-wide.mp4");
    QCoro::waitFor(FileCache::popupVideos().download(url));
    if (!FileCache::popupVideos().cachedFile(url)) {
        std::fprintf(stderr, "The video was not cached\n");
        return 1;
    }

    UiSetup::prepareApplication();
    QQmlEngine engine;
    UiSetup::prepareEngine(engine);
    QQuickWindow window;
    window.resize(420, 780);
    // As in the program, whose window (made in QML) incubates asynchronous loaders between frames.
    engine.setIncubationController(window.incubationController());
    QQuickItem* root = showInWindow(engine, window,
                                    R"(import QtQuick
           import Corva
           Item { StartupDialogHost { objectName: "dialogHost"; anchors.fill: parent } })",
                                    QUrl(QStringLiteral("qrc:/Corva/bench.qml")));
    if (!root)
        return 1;
    QTest::qWait(300);

    const QVariantMap notice = {
        {QStringLiteral("key"), QStringLiteral("1_1")},
        {QStringLiteral("title"), QStringLiteral("New servers in Tokyo, Osaka and Seoul")},
        {QStringLiteral("content"),
         QStringLiteral("<p>Three new locations are live, with <b>10 Gbit/s</b> ports.</p>"
                        "<p><a href=\"https://corvavpn.example/news\">Read more</a></p>")},
        {QStringLiteral("video"), url},
        {QStringLiteral("layout"), QStringLiteral("top")},
    };
    const Opening first = openNotice(window, *root, notice);
    report("first notice", first);
    // The next notice a reader's moment later (a notice right after the closing of another waits
    // about a second more for the media framework to let go of the first video).
    QTest::qWait(2000);
    const Opening second = openNotice(window, *root, notice);
    report("second notice", second);

    printFigure("notice video: open to dialog's first frame", first.firstFrameMs, "ms");
    printFigure("notice video: open to playing", first.playingMs, "ms");
    printFigure("notice video: open to first video frame", first.videoFrameMs, "ms");
    printFigure("notice video: frames over 33 ms while playing", first.playback.over33, "frames");
    printFigure("notice video: longest frame while playing", first.playback.longestMs, "ms");
    printFigure("notice video, again: open to dialog's first frame", second.firstFrameMs, "ms");
    printFigure("notice video, again: open to playing", second.playingMs, "ms");
    return 0;
}
