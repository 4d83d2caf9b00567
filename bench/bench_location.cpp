// The locations tab with a catalogue of 10,000 servers in 40 regions (loaded from the stand-in),
// opened in a window whose frame is already up: the time from creating the tab to its first frame
// (target: 100 ms), the frame after opening one region, then the frame times while the proxy page,
// every region open, is scrolled from top to bottom at about 7,000 px/s (target: no frame over
// 33 ms). A frame is timed from the change until the window has been drawn. Prints figures; never
// fails on them.
#include "bench_figure.h"
#include "bench_service.h"

#include "helpers/registry.h"
#include "models/location_rows.h"
#include "services/api_services.h"
#include "ui_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <time.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

constexpr int kServers = 10000;
constexpr qreal kScrollStep = 120; // px per frame: a fast flick at 60 frames per second

Json catalogue() {
    static const char* const codes[] = {"JP", "US", "us", "SG", "DE", "GB", "FR", "uk", "CA", "KR",
                                        "AU", "NL", "IN", "BR", "RU", "IT", "ES", "SE", "CH", "NO",
                                        "DK", "FI", "TR", "TH", "MY", "PH", "VN", "ID", "MX", "AR",
                                        "ZA", "SA", "AE", "PL", "PT", "CZ", "AT", "BE", "GR", "HK"};
    Json list = Json::array();
    for (int i = 0; i < kServers; ++i) {
        const std::string ip = "198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        list.push_back(Json{{"id", i},
                            {"server_ip", ip},
                            {"server_type", "Open VPN (UDP)"},
                            {"country_names", "Region " + std::to_string(i % 40) + " City"},
                            {"country_code", codes[i % 40]},
                            {"server_address", "client\nremote " + ip + " 1194\n"}});
    }
    return list;
}

QQuickItem* findIn(QQuickItem* item, const QString& name) {
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findIn(child, name))
            return found;
    }
    return nullptr;
}

// CPU time of the calling thread in milliseconds: unlike wall time, it does not grow when other
// processes compete for the machine.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

// Applies `step`, renders one frame now (the offscreen window renders on this thread) and answers
// what that took.
Cost timedFrame(QQuickWindow& window, const std::function<void()>& step) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    step();
    window.grabWindow();
    return Cost{clock.nsecsElapsed() / 1e6, threadCpuMs() - cpu};
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchService bench;
    if (!bench.start())
        return 1;
    StandIn& standIn = bench.standIn();
    if (!standIn.setData(QStringLiteral("servers"), catalogue()))
        return 1;

    // The catalogue is in place before the tab is built, as when the user opens it.
    APIs* apis = Registry::put(new APIs);
    if (!QTest::qWaitFor([&] { return apis->serverCount() == kServers && !apis->isLoading(); }, 60000)) {
        std::fprintf(stderr, "the catalogue did not load\n");
        return 1;
    }

    UiSetup::prepareApplication();
    QQmlEngine engine;
    UiSetup::prepareEngine(engine);
    // The tab opens in a window that is already up, as in the program.
    QQuickWindow window;
    window.resize(420, 780);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        return 1;
    window.grabWindow();
    // What the program has loaded before the tab opens: the controls, the shared widgets, the fonts.
    QQmlComponent frame(&engine);
    frame.setData("import QtQuick\nimport QtQuick.Controls\nimport Corva\nColumn { FlatSegmented { labels: "
                  "[\"a\", \"b\"] }"
                  " FlatCard { Text { text: \"Frame\"; font.bold: true } } FlagCircle { code: \"jp\" } }",
                  QUrl(QStringLiteral("qrc:/frame.qml")));
    std::unique_ptr<QObject> loaded(frame.create());
    if (auto* item = qobject_cast<QQuickItem*>(loaded.get()))
        item->setParentItem(window.contentItem());
    window.grabWindow();
    loaded.reset();

    QQuickItem* screen = nullptr;
    QQmlComponent component(&engine);
    const Cost firstFrame = timedFrame(window, [&] {
        component.setData("import Corva\nLocationScreen {}", QUrl(QStringLiteral("qrc:/bench.qml")));
        screen = qobject_cast<QQuickItem*>(component.create());
        if (screen) {
            screen->setParentItem(window.contentItem());
            screen->setSize(QSizeF(420, 780));
        }
    });
    if (!screen) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    // The tab's own load of the (unchanged) catalogue must not run during the scroll.
    if (!QTest::qWaitFor([&] { return !apis->isLoading(); }, 60000))
        std::fprintf(stderr, "the tab's own catalogue load did not end within a minute\n");
    QQuickItem* proxy = findIn(screen, QStringLiteral("proxyTab"));
    auto* rows = proxy ? proxy->property("rows").value<LocationRows*>() : nullptr;
    QQuickItem* list = findIn(proxy, QStringLiteral("rows"));
    if (!rows || !list) {
        std::fprintf(stderr, "the proxy page is missing\n");
        return 1;
    }
    QStringList codes;
    for (int row = 0; row < rows->rowCount(); ++row)
        codes << rows->index(row).data(LocationRows::CodeRole).toString();
    // One region opened by a tap, then all of them for the scroll.
    const Cost expand = timedFrame(window, [&] { rows->toggle(codes.at(1)); });
    QTest::qWait(300); // the expand transitions
    for (const QString& code : codes) {
        if (!rows->index(rows->headerRow(code)).data(LocationRows::ExpandedRole).toBool())
            rows->toggle(code);
    }
    QTest::qWait(300);
    window.grabWindow();

    std::vector<Cost> frames;
    const qreal top = list->property("originY").toReal() - list->property("topMargin").toReal();
    const qreal bottom = list->property("originY").toReal() + list->property("contentHeight").toReal() +
                         list->property("bottomMargin").toReal() - list->height();
    for (qreal y = top; y <= bottom; y += kScrollStep)
        frames.push_back(timedFrame(window, [&] { list->setProperty("contentY", y); }));

    auto summary = [&frames](double Cost::*field) {
        std::vector<double> values;
        for (const Cost& frame : frames)
            values.push_back(frame.*field);
        std::sort(values.begin(), values.end());
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
        const auto over = std::count_if(values.begin(), values.end(), [](double ms) { return ms > 33; });
        std::printf("%.2f / %.2f / %.2f ms, %lld over 33 ms\n", mean, values[values.size() * 95 / 100],
                    values.back(), qlonglong(over));
        return values[values.size() * 95 / 100];
    };
    std::printf("servers                      %d in %lld regions, %d rows open\n", kServers,
                qlonglong(codes.size()), rows->rowCount());
    std::printf("first frame of the tab       %.1f ms wall, %.1f ms CPU (target 100 ms)\n", firstFrame.wallMs,
                firstFrame.cpuMs);
    std::printf("open one region (%d)        %.1f ms wall, %.1f ms CPU to the next frame\n",
                rows->index(rows->headerRow(codes.at(1))).data(LocationRows::CountRole).toInt(),
                expand.wallMs, expand.cpuMs);
    std::printf("scroll end to end            %zu frames of %.0f px (target: none over 33 ms)\n",
                frames.size(), kScrollStep);
    std::printf("  wall mean / p95 / max      ");
    const double wallP95 = summary(&Cost::wallMs);
    std::printf("  CPU  mean / p95 / max      ");
    summary(&Cost::cpuMs);
    printFigure("locations tab: first frame", firstFrame.wallMs, "ms");
    printFigure("locations tab: open one region", expand.wallMs, "ms");
    printFigure("locations tab: scroll frame, p95", wallP95, "ms");
    delete screen;
    Registry::reset();
    return 0;
}
