// The me tab and the customer-service screen, in a window whose main screen is already up:
// the time from the tap on the me tab to its first frame (target: 50 ms), from opening customer
// service to the screen's first frame (target: 150 ms) and to the stand-in's chat page painted
// (target: 1 s). Run under xvfb-run -a with QT_QPA_PLATFORM=xcb (the web view needs a display).
// Prints figures; never fails on them.
#include "helpers/config.h"
#include "helpers/pref.h"
#include "standin_fixture.h"
#include "ui_setup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

// Milliseconds from `action` to the next frame the window presents.
double timeToFrame(QQuickWindow& window, const std::function<void()>& action) {
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer clock;
    clock.start();
    action();
    if (!QTest::qWaitFor([&] { return swapped; }, 10000))
        return -1;
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    UiSetup::prepareWebViews();
    QGuiApplication app(argc, argv);
    QTemporaryDir store;
    Config::set(Setting::DataDirectory, store.path());
    if (!Pref::initializeStore(store.path()))
        return 1;
    StandIn service;
    if (!service.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(service.errorString()));
        return 1;
    }
    service.useAsService();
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
    QTest::qWait(1500); // the home tab, the catalogue and the fonts settle
    auto* mainScreen = main.value<QQuickItem*>();
    QObject* controller = mainScreen->property("controller").value<QObject*>();
    const double meTab =
        timeToFrame(window, [&] { QMetaObject::invokeMethod(controller, "changeTab", Q_ARG(int, 3)); });
    std::printf("me tab, tap to first frame: %.1f ms (target 50 ms)\n", meTab);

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
    if (!QTest::qWaitFor([&] { return screen->property("progress").toInt() == 100; }, 20000))
        return 1;
    const double loadedAt = sinceOpen.nsecsElapsed() / 1e6;
    const double painted = loadedAt + timeToFrame(window, [&] { window.update(); });
    std::printf("customer service, open to chat page painted: %.1f ms (target 1000 ms)\n", painted);
    return 0;
}
