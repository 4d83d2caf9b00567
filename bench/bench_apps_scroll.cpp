// The recommended apps tab with 200 apps from the stand-in, each with a logo and three screenshots
// (600 pictures, none cached yet), scrolled from top to bottom at a steady speed in a 420x780
// window: the frames that took over 33 ms (count, longest) and the longest gap between frames.
// Run under xvfb-run -a with QT_QPA_PLATFORM=xcb. Prints figures; never fails on them.
#include "bench_figure.h"
#include "bench_service.h"
#include "frame_clock.h"

#include "qml_window.h"
#include "ui_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <string>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

constexpr int kApps = 200;
constexpr double kSpeedPxPerS = 1500;
constexpr int kScrollLimitMs = 90000;

// Every picture has its own address (a query on one of the stand-in's files), so that each is
// downloaded and decoded on its own.
Json manyApps() {
    Json apps = Json::array();
    for (int i = 0; i < kApps; ++i) {
        const std::string n = std::to_string(i);
        Json shots = Json::array();
        for (int s = 0; s < 3; ++s)
            shots.push_back("{{base_url}}/media/shot-" + std::to_string(1 + (i + s) % 4) + ".png?app=" + n);
        apps.push_back(Json{{"name", "App " + n},
                            {"description", "A description of app " + n +
                                                " that runs over two lines "
                                                "in a narrow window."},
                            {"logo", "{{base_url}}/media/app-browser.png?app=" + n},
                            {"screenshots", shots},
                            {"website_url", "https://apps.example/" + n}});
    }
    return apps;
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
    if (!service.setData(QStringLiteral("recommend-apps"), manyApps()))
        return 1;

    UiSetup::prepareApplication();
    QQmlEngine engine;
    UiSetup::prepareEngine(engine);
    QQuickWindow window;
    window.resize(420, 780);
    QQuickItem* screen = showInWindow(engine, window, "import QtQuick\nimport Corva\nAppsScreen {}",
                                      QUrl(QStringLiteral("qrc:/Corva/bench.qml")));
    if (!screen)
        return 1;
    auto* list = screen->property("listView").value<QQuickItem*>();
    QObject* apps = screen->property("appsList").value<QObject*>();
    if (!list || !apps ||
        !QTest::qWaitFor([&] { return apps->property("apps").toList().size() == kApps; }, 15000)) {
        std::fprintf(stderr, "The list of %d apps did not arrive\n", kApps);
        return 1;
    }
    QTest::qWait(500);

    // Each frame moves the list by the time since the previous one, as a steady drag would.
    FrameClock frames(window);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    // The lowest position: the end of the content and its bottom margin at the view's bottom (the
    // content's height is an estimate that grows as rows are built).
    auto bottom = [&] {
        return list->property("originY").toDouble() + list->property("contentHeight").toDouble() +
               list->property("bottomMargin").toDouble() - list->height();
    };
    bool reachedEnd = false;
    const auto step = QObject::connect(&window, &QQuickWindow::afterAnimating, list, [&] {
        const qint64 now = clock.elapsed();
        const double y = list->property("contentY").toDouble() + kSpeedPxPerS * (now - last) / 1000;
        last = now;
        reachedEnd = y >= bottom();
        list->setProperty("contentY", std::min(y, bottom()));
        window.update();
    });
    window.update();
    if (!QTest::qWaitFor([&] { return reachedEnd; }, kScrollLimitMs))
        std::printf("The end was not reached within %d s\n", kScrollLimitMs / 1000);
    QObject::disconnect(step);
    const FrameClock::Summary scrolled = frames.summary();
    const double seconds = clock.elapsed() / 1000.0;

    std::printf("%d apps, %d screenshots: scrolled %s in %.1f s, %d frames (%.0f per second)\n", kApps,
                3 * kApps, reachedEnd ? "to the end" : "(not to the end)", seconds, scrolled.frames,
                scrolled.frames / seconds);
    std::printf(
        "frames over 33 ms: %d, longest %.1f ms; gaps between frames over 33 ms: %d, longest %.1f ms\n",
        scrolled.over33, scrolled.longestMs, scrolled.gapsOver33, scrolled.longestGapMs);
    printFigure("apps tab scroll: frames over 33 ms", scrolled.over33, "frames");
    printFigure("apps tab scroll: longest frame", scrolled.longestMs, "ms");
    printFigure("apps tab scroll: gaps between frames over 33 ms", scrolled.gapsOver33, "gaps");
    printFigure("apps tab scroll: longest gap between frames", scrolled.longestGapMs, "ms");
    return 0;
}
