// CPU used by the connect tab while connected (the map's pulse running, the status arriving once a
// second), measured beside a minimal Qt Quick window that runs one animation, in the same run and
// for the same time, and beside that window over one full-window texture: the floor, since every
// screen that fills the window costs at least that much per frame. All three windows are
// 420 × 780 and are driven by the same render loop; the frame rates are printed so that the
// comparison can be checked. The set runs twice: with the default renderer (OpenGL, under Xvfb
// emulated on the CPU by Mesa's llvmpipe) and with the software renderer. Target: the tab uses at
// most 1.5 times the CPU of the minimal window. Prints figures; never fails on them. Needs a
// display:
//
//   xvfb-run -a bench_home_cpu [seconds]      (default 10 per window, after 2 s of warm-up)
#include "bench_figure.h"

#include "controllers/home_controller.h"
#include "helpers/config.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "ui_setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(CorvaPlugin)
Q_IMPORT_QML_PLUGIN(Corva_PreviewPlugin)

namespace {

constexpr int kWarmUpMs = 2000;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// With `withFloor`, one full-window texture lies beneath the animation: the least that any screen
// filling the window costs per frame on the same renderer (under Xvfb, OpenGL is emulated on the
// CPU and every frame fills the whole window).
const char* const kMinimalWindow = R"(
import QtQuick
Window {
    property bool withFloor: false
    width: 420; height: 780; visible: true; color: "#ECEFF5"
    Item {
        anchors.fill: parent
        visible: withFloor
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        Rectangle { anchors.fill: parent; color: "#F4F6FA" }
    }
    Rectangle {
        anchors.centerIn: parent; width: 120; height: 120; radius: 60; color: "#D6A21E"
        NumberAnimation on opacity { from: 0; to: 1; duration: 2200; loops: Animation.Infinite }
    }
})";

// The connect tab alone, with a selected server, recent servers and a catalogue-free store.
const char* const kHomeWindow = R"(
import QtQuick
import Corva
import Corva.Preview
Window {
    width: 420; height: 780; visible: true
    HomePreview { id: sample }
    Loader { id: home; anchors.fill: parent; active: false; sourceComponent: HomeScreen { route: "bench#1" } }
    Component.onCompleted: {
        sample.seedStore(false)
        const controller = Registry.homeController("bench#1")
        home.active = true
        sample.showStage(controller, "connected")
    }
})";

// Counts frames and CPU over `seconds` after the warm-up, prints them and quits.
void measure(QQuickWindow* window, int seconds) {
    auto frames = std::make_shared<long>(0);
    auto startCpu = std::make_shared<double>(0);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; });
    QTimer::singleShot(kWarmUpMs, window, [=] {
        *frames = 0;
        *startCpu = cpuSeconds();
        QTimer::singleShot(seconds * 1000, window, [=] {
            std::printf("cpu %.3f frames %ld\n", cpuSeconds() - *startCpu, *frames);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
}

// The status of a running connection: one snapshot a second, and the connection timer's tick in
// between.
void keepTrafficFlowing(HomeController* controller) {
    auto second = std::make_shared<qint64>(0);
    auto* timer = new QTimer(controller);
    timer->setInterval(500);
    QObject::connect(timer, &QTimer::timeout, controller, [controller, second] {
        ++*second;
        if (*second % 2) {
            emit controller->totalConnectionTimeChanged();
            return;
        }
        VpnStatusData status;
        const qint64 s = *second / 2;
        status.duration = QStringLiteral("00:%1:%2")
                              .arg(s / 60, 2, 10, QLatin1Char('0'))
                              .arg(s % 60, 2, 10, QLatin1Char('0'));
        status.byteIn = QString::number(s * 1'300'000);
        status.byteOut = QString::number(s * 160'000);
        controller->_previewConnection(VpnStage::connected, status);
    });
    timer->start();
}

int runWindow(const QString& role, int seconds) {
    QTemporaryDir store;
    // Service calls go to a closed loopback port and fail at once.
    Config::set(Setting::HostUrl, QStringLiteral("http://127.0.0.1:9"));
    Config::set(Setting::DataDirectory, store.path());
    if (!Pref::initializeStore(store.path()))
        return 1;
    UiSetup::prepareApplication();
    QQmlEngine engine;
    UiSetup::prepareEngine(engine);
    QQmlComponent component(&engine);
    const bool home = role == QLatin1String("home");
    component.setData(home ? kHomeWindow : kMinimalWindow, QUrl());
    std::unique_ptr<QObject> root(home
                                      ? component.create()
                                      : component.createWithInitialProperties(
                                            {{QStringLiteral("withFloor"), role == QLatin1String("floor")}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    if (home)
        keepTrafficFlowing(Registry::find<HomeController>());
    measure(window, seconds);
    const int code = QGuiApplication::exec();
    root.reset();
    Registry::reset();
    return code;
}

struct Figures {
    double cpu = -1;
    long frames = -1;
};

Figures readFigures(QProcess& process) {
    Figures figures;
    const QStringList words = QString::fromUtf8(process.readAllStandardOutput()).simplified().split(' ');
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == QLatin1String("cpu"))
            figures.cpu = words[i + 1].toDouble();
        else if (words[i] == QLatin1String("frames"))
            figures.frames = words[i + 1].toLong();
    }
    return figures;
}

// Runs the connect tab, the minimal window and the floor at once, each in a process of its own so
// that each one's CPU time is its own, and prints their figures. `backend` is a Qt Quick backend ("" for
// the default, OpenGL under a display).
bool compareWindows(int seconds, const QString& backend) {
    const QString self = QCoreApplication::applicationFilePath();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!backend.isEmpty())
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), backend);
    QProcess home;
    QProcess minimal;
    QProcess floor;
    const std::pair<QProcess*, QString> roles[] = {{&home, QStringLiteral("home")},
                                                   {&minimal, QStringLiteral("minimal")},
                                                   {&floor, QStringLiteral("floor")}};
    for (const auto& [process, role] : roles) {
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(self, {QStringLiteral("--role"), role, QString::number(seconds)});
    }
    const int limitMs = kWarmUpMs + seconds * 1000 + 30000;
    for (const auto& [process, role] : roles) {
        if (!process->waitForFinished(limitMs)) {
            std::fprintf(stderr, "The %s window did not finish in time\n", qPrintable(role));
            return false;
        }
    }
    const Figures h = readFigures(home);
    const Figures m = readFigures(minimal);
    const Figures f = readFigures(floor);
    if (h.cpu < 0 || m.cpu < 0 || f.cpu < 0) {
        std::fprintf(stderr, "A window reported nothing (is there a display? run under xvfb-run -a)\n");
        return false;
    }
    std::printf("%s renderer\n", backend.isEmpty() ? "Default (OpenGL)" : qPrintable(backend));
    std::printf("  connect tab, connected:       CPU %.2f s (%4.1f %%), %.1f frames per second\n", h.cpu,
                100 * h.cpu / seconds, double(h.frames) / seconds);
    std::printf("  minimal window, one animation: CPU %.2f s (%4.1f %%), %.1f frames per second\n", m.cpu,
                100 * m.cpu / seconds, double(m.frames) / seconds);
    std::printf("  ratio %.2f (target: at most 1.5)\n", m.cpu > 0 ? h.cpu / m.cpu : 0.0);
    std::printf("  minimal window over one full-window texture: ratio %.2f (the floor for any full screen)\n",
                m.cpu > 0 ? f.cpu / m.cpu : 0.0);
    const QByteArray renderer = backend.isEmpty() ? QByteArrayLiteral("OpenGL") : backend.toUtf8();
    printFigure(QByteArray("connect tab CPU while connected, " + renderer).constData(), 100 * h.cpu / seconds,
                "%");
    printFigure(QByteArray("connect tab CPU, ratio to minimal window, " + renderer).constData(),
                m.cpu > 0 ? h.cpu / m.cpu : 0.0, "x");
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    int seconds = 10;
    QString role;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--role") && i + 1 < argc)
            role = QString::fromLocal8Bit(argv[++i]);
        else if (!argument.startsWith(QLatin1String("--")))
            seconds = std::max(1, argument.toInt());
    }
    if (!role.isEmpty()) {
        QGuiApplication app(argc, argv);
        return runWindow(role, seconds);
    }

    QCoreApplication app(argc, argv);
    std::printf("%d s per window, all three at once, 420 x 780, after %d ms of warm-up\n", seconds,
                kWarmUpMs);
    if (!compareWindows(seconds, QString()))
        return 1;
    // The software renderer repaints only what changed in a frame: figures without the emulated
    // GPU's cost of filling the whole window every frame.
    if (!compareWindows(seconds, QStringLiteral("software")))
        return 1;
    return 0;
}
