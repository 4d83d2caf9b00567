// The reference for bench_startup: the smallest Qt Quick window (one text), reporting like
// `corvavpn --report-startup` does: its first frame and its peak memory, then it quits.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>

#include <cstdio>

// Reads VmHWM from the Linux file /proc/self/status, the process's peak resident set size in kB.
// Returns -1 when the file cannot be opened or has no such line.
static long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match =
        QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

int main(int argc, char* argv[]) {
    QElapsedTimer sinceStart;
    // Started before QGuiApplication is built, so first-frame-ms includes application
    // construction, like the program's own count from main().
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window { width: 420; height: 780; visible: true
                 Text { anchors.centerIn: parent; text: "CORVA VPN" } }
    )");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    // When the QML did not produce a window, the process exits without reporting, and
    // bench_startup drops the run.
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&sinceStart] {
        std::printf("first-frame-ms %lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::printf("main-screen-peak-rss-kb %ld\n", peakRssKb());
        // Flushed so the lines reach the pipe before the process exits.
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
