/*
 * Reports start-up figures for a benchmark. watch prints the time of the first swapped frame, then
 * checks on every swap whether the navigation stack's current item is the main screen. Once it is,
 * it prints peak memory and the heavy libraries read from the process's /proc files, and exits
 * with code 0.
 */
#include "startup_report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The process's peak resident set so far ("VmHWM"), in kB.
long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    // Returns -1 when the file cannot be opened or has no VmHWM line, so the report still prints a
    // number.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match =
        QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The libraries that only some screens need (web view, video): none should be mapped at start.
QString heavyModules() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QString text = QString::fromLatin1(maps.readAll());
    QStringList found;
    // This is a substring test over the whole map text, and each name is listed at most once
    // however many mappings contain it.
    for (const char* name :
         {"libQt6WebEngineCore", "libQt6WebView", "libQt6Multimedia", "libgstreamer", "libavcodec"}) {
        if (text.contains(QLatin1String(name)))
            found << QLatin1String(name);
    }
    return found.isEmpty() ? QStringLiteral("none") : found.join(QLatin1Char(' '));
}

bool mainScreenShown(QQuickWindow* window) {
    auto* stack = window->findChild<QQuickItem*>(QStringLiteral("navigationStack"));
    auto* current = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    return current && current->property("route").toString().startsWith(QLatin1String("MainScreen#"));
}

} // namespace

void StartupReport::watch(QQuickWindow* window, const QElapsedTimer& sinceStart) {
    // The flag is shared so that clearing it inside the copied lambda holds for later frames. The
    // timer is copied too, and the copy still measures from the same start.
    auto firstFrame = std::make_shared<bool>(true);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, firstFrame, sinceStart] {
        if (*firstFrame) {
            *firstFrame = false;
            std::printf("first-frame-ms %lld\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
        }
        if (mainScreenShown(window)) {
            std::printf("main-screen-peak-rss-kb %ld\n", peakRssKb());
            std::printf("heavy-modules %s\n", qPrintable(heavyModules()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    });
}
