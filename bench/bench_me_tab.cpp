// The me tab and the customer-service screen, in a window whose main screen is already up:
// the time from the tap on the me tab to its first frame (target: 50 ms), from opening customer
// service to the screen's first frame (target: 150 ms) and to the stand-in's chat page painted
// (target: 1 s). Run under xvfb-run -a with QT_QPA_PLATFORM=xcb (the web view needs a display).
// Prints figures; never fails on them.
#include "bench_service.h"
#include "ui_setup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

// Milliseconds from `action` to the end of the first frame that shows its result. With the
// threaded render loop a frame already on its way when `action` runs is swapped after it too:
// only a frame whose synchronisation with the scene began after `action` counts.
double timeToFrame(QQuickWindow& window, const std::function<void()>& action) {
    std::atomic<int> syncs = 0;
    std::atomic<int> syncsBefore = std::numeric_limits<int>::max();
    std::atomic<qint64> shownAtNs = -1;
    QElapsedTimer clock;
    const auto counting = QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [&] { ++syncs; }, Qt::DirectConnection);
    const auto swapping = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            if (syncs > syncsBefore && shownAtNs < 0)
                shownAtNs = clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    clock.start();
    action();
    syncsBefore = syncs.load();
    window.update();
    const bool shown = QTest::qWaitFor([&] { return shownAtNs >= 0; }, 10000);
    QObject::disconnect(counting);
    QObject::disconnect(swapping);
    return shown ? shownAtNs / 1e6 : -1;
}

// Whether the window shows the chat page inside `view`: the page is dark text on white, so both
// must be there. The window's scene as the next frame draws it, web contents included.
bool pageShown(QQuickWindow& window, QQuickItem* view) {
    const QImage image = window.grabWindow();
    const qreal dpr = image.devicePixelRatio();
    const QRect area = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()))
                           .toRect()
                           .intersected(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()));
    bool light = false;
    bool dark = false;
    for (int y = area.top(); y < area.bottom() && !(light && dark); y += 2) {
        for (int x = area.left(); x < area.right(); x += 2) {
            const int grey = qGray(image.pixel(QPoint(int(x * dpr), int(y * dpr))));
            light = light || grey > 240;
            dark = dark || grey < 60;
        }
    }
    return light && dark;
}

} // namespace

int main(int argc, char* argv[]) {
    UiSetup::prepareWebViews();
    QGuiApplication app(argc, argv);
    BenchService bench;
    if (!bench.start())
        return 1;
    StandIn& service = bench.standIn();
    UiSetup::prepareApplication();
    QQmlEngine engine;
    UiSetup::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Templates as T
        import Corva
        T.StackView {
            id: stack
            readonly property QtObject navigator: Navigator
            Component.onCompleted: Navigator.attach(stack, null)
        })",
                      QUrl());
    std::unique_ptr<QQuickItem> stack(qobject_cast<QQuickItem*>(component.create()));
    QQuickWindow window;
    window.resize(420, 780);
    stack->setParentItem(window.contentItem());
    stack->setSize(window.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QObject* navigator = stack->property("navigator").value<QObject*>();

    QVariant main;
    QMetaObject::invokeMethod(navigator, "push", Q_RETURN_ARG(QVariant, main),
                              Q_ARG(QVariant, QStringLiteral("MainScreen")), Q_ARG(QVariant, QVariantMap()));
    QTest::qWait(3000); // the home tab, the catalogue and the fonts settle; what is built ahead is ready
    auto* mainScreen = main.value<QQuickItem*>();
    QObject* controller = mainScreen->property("controller").value<QObject*>();
    const double meTab =
        timeToFrame(window, [&] { QMetaObject::invokeMethod(controller, "changeTab", Q_ARG(int, 3)); });
    std::printf("me tab, tap to first frame: %.1f ms (target 50 ms)\n", meTab);

    // What the main screen builds ahead must leave the web engine for the customer-service screen.
    QFile maps(QStringLiteral("/proc/self/maps"));
    const bool webEngineEarly = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
    std::printf("web engine loaded before customer service opens: %s\n", webEngineEarly ? "yes" : "no");

    QQuickItem* screen = nullptr;
    QElapsedTimer sinceOpen;
    const double firstFrame = timeToFrame(window, [&] {
        sinceOpen.start();
        QVariant pushed;
        QMetaObject::invokeMethod(
            navigator, "push", Q_RETURN_ARG(QVariant, pushed),
            Q_ARG(QVariant, QStringLiteral("CustomerServiceScreen")),
            Q_ARG(QVariant, QVariant(QVariantMap{{"url", service.baseUrl() + "/chat"}})));
        screen = pushed.value<QQuickItem*>();
    });
    std::printf("customer service, open to first frame: %.1f ms (target 150 ms)\n", firstFrame);
    // Painted: the page has loaded and its pixels are in the window (a frame after the load
    // completes may still show the empty view). Each check draws the scene once more; the last
    // one tells the time.
    QQuickItem* view = nullptr;
    const bool painted = QTest::qWaitFor(
        [&] {
            view = view ? view : screen->property("webView").value<QQuickItem*>();
            return view && view->width() > 0 && screen->property("progress").toInt() == 100 &&
                   pageShown(window, view);
        },
        20000);
    if (!painted)
        return 1;
    std::printf("customer service, open to chat page painted: %.1f ms (target 1000 ms)\n",
                sinceOpen.nsecsElapsed() / 1e6);
    return 0;
}
