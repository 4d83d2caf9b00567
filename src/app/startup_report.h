#pragma once

class QQuickWindow;
class QElapsedTimer;

// For the start-up benchmark (--report-startup): prints "first-frame-ms N" when the window has
// drawn its first frame and "main-screen-peak-rss-kb N" once the main screen has been drawn,
// then quits.
namespace StartupReport {
void watch(QQuickWindow* window, const QElapsedTimer& sinceStart);
}
