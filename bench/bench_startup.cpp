// Start-up of the desktop program beside a minimal Qt Quick window, measured in the same run:
// the time from spawning the process to its first frame (the splash), and the peak resident
// memory once the main screen is up (for the minimal window: after its first frame). Both run
// offscreen unless QT_QPA_PLATFORM says otherwise. Prints figures; never fails on them.
//
//   bench_startup [runs]      (default 7; the median of each figure is reported)
#include "bench_figure.h"

#include "helpers/pref.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroProcess>
#include <QCoroTask>
#include <QCoroTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// One run's figures, parsed from the child's standard output. Each field stays -1 (or empty) when
// its line never came, and measure drops a sample whose firstFrameMs or peakRssKb is still -1.
// spawnToFirstFrameMs is taken here when the line arrives, so it also includes process creation
// and pipe delivery.
struct Sample {
    qint64 spawnToFirstFrameMs = -1; // seen from here
    qint64 firstFrameMs = -1;        // as the process itself measured it from main()
    long peakRssKb = -1;
    QString heavyModules;
};

// Takes the values by copy, so sorting leaves the caller's vector alone; an empty vector gives -1.
// Example: {3, 1, 2} sorts to {1, 2, 3} with n = 3, giving values[1] = 2; {4, 1, 3, 2} sorts to
// {1, 2, 3, 4}, giving (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs one child to its end and returns its parsed sample. It gives nullopt when the process
// cannot start, when it is still running after 30 s (it is then killed), or when either required
// line never arrived.
QCoro::Task<std::optional<Sample>> measure(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen is set only when the caller has chosen no platform, so a run on a real display can
    // still be asked for.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // The child's standard error passes straight to this process's standard error, while standard
    // output stays readable for the report lines.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    Sample sample;
    QElapsedTimer clock;
    // Handles only whole lines; a partial line stays buffered until its newline arrives. Each line
    // is "key value…" split on single spaces, and lines with fewer than two words are skipped.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
        while (process.canReadLine()) {
            const QStringList words = QString::fromUtf8(process.readLine()).trimmed().split(QLatin1Char(' '));
            if (words.size() < 2)
                continue;
            if (words[0] == QLatin1String("first-frame-ms")) {
                sample.spawnToFirstFrameMs = clock.elapsed();
                sample.firstFrameMs = words[1].toLongLong();
            } else if (words[0] == QLatin1String("main-screen-peak-rss-kb")) {
                sample.peakRssKb = words[1].toLong();
            } else if (words[0] == QLatin1String("heavy-modules")) {
                // The words after the key are joined again, so a module list that contains spaces
                // survives intact.
                sample.heavyModules = words.mid(1).join(QLatin1Char(' '));
            }
        }
    });
    // The clock starts before start(), so the spawn time is part of spawn-to-first-frame.
    clock.start();
    auto started = co_await qCoro(process).start(program, arguments);
    if (!started) {
        std::fprintf(stderr, "Cannot start %s\n", qPrintable(program));
        co_return std::nullopt;
    }
    co_await qCoro(process).waitForFinished(30000);
    // Still running after the 30 s wait: the child is killed and given up to 5 s to end, and the
    // run is discarded.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        co_await qCoro(process).waitForFinished(5000);
        co_return std::nullopt;
    }
    // heavyModules is not required: the minimal window never prints it.
    if (sample.firstFrameMs < 0 || sample.peakRssKb < 0)
        co_return std::nullopt;
    co_return sample;
}

// Returns 1 when the store cannot be prepared or when either kind of run never completed.
// Otherwise it prints medians and returns 0, whatever the figures are.
QCoro::Task<int> run(int runs) {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString app = QDir(dir).filePath(QStringLiteral("../src/app/corvavpn"));
    const QString window = QDir(dir).filePath(QStringLiteral("bench_startup_window"));

    // A store that skips the consent, so that the splash goes on to the main screen.
    QTemporaryDir store;
    // The store is written and then closed before any child runs; the program opens the same
    // directory through --data-dir.
    if (!Pref::initializeStore(store.path()) || !Pref::setIsIntro(true))
        co_return 1;
    Pref::closeStore();
    // --report-startup makes the program print the lines that measure parses.
    const QStringList appArguments = {QStringLiteral("--report-startup"), QStringLiteral("--data-dir"),
                                      store.path(), QStringLiteral("--host-url"),
                                      QStringLiteral("http://127.0.0.1:9")};

    std::vector<Sample> appSamples;
    std::vector<Sample> windowSamples;
    for (int i = 0; i < runs; ++i) {
        // Alternate, so that a slower moment of the machine hits both alike.
        if (auto s = co_await measure(window, {}))
            windowSamples.push_back(*s);
        if (auto s = co_await measure(app, appArguments))
            appSamples.push_back(*s);
    }
    // Failed runs are dropped, so each list may hold fewer than runs entries; both lists need at
    // least one.
    if (appSamples.empty() || windowSamples.empty()) {
        std::fprintf(stderr, "No complete run\n");
        co_return 1;
    }

    // field is a pointer to a member of Sample; s.*field reads that member. Converting to double
    // lets one median serve both the qint64 and the long fields.
    auto figure = [](const std::vector<Sample>& samples, auto field) {
        std::vector<double> values;
        for (const Sample& s : samples)
            values.push_back(double(s.*field));
        return median(values);
    };
    const double appSpawn = figure(appSamples, &Sample::spawnToFirstFrameMs);
    const double windowSpawn = figure(windowSamples, &Sample::spawnToFirstFrameMs);
    const double appMain = figure(appSamples, &Sample::firstFrameMs);
    const double windowMain = figure(windowSamples, &Sample::firstFrameMs);
    // The median is taken in kB and then divided by 1024, so 204800 kB gives 200.0 MB.
    const double appRss = figure(appSamples, &Sample::peakRssKb) / 1024;
    const double windowRss = figure(windowSamples, &Sample::peakRssKb) / 1024;

    std::printf("runs: %zu program, %zu minimal window (medians)\n", appSamples.size(), windowSamples.size());
    std::printf(
        "spawn to first frame:   program %6.1f ms   minimal window %6.1f ms   ratio %.2f (target <= 1.15)\n",
        appSpawn, windowSpawn, appSpawn / windowSpawn);
    std::printf("main() to first frame:  program %6.1f ms   minimal window %6.1f ms   ratio %.2f\n", appMain,
                windowMain, appMain / windowMain);
    std::printf(
        "peak memory:            program %6.1f MB   minimal window %6.1f MB   ratio %.2f (target <= 1.8)\n",
        appRss, windowRss, appRss / windowRss);
    printFigure("start-up: spawn to first frame", appSpawn, "ms");
    printFigure("start-up: spawn to first frame, ratio to minimal window", appSpawn / windowSpawn, "x");
    printFigure("start-up: peak memory", appRss, "MB");
    printFigure("start-up: peak memory, ratio to minimal window", appRss / windowRss, "x");
    // The module list comes from the first successful program run only; "unknown" means that run
    // printed no such line.
    std::printf("heavy modules loaded by the program: %s\n",
                appSamples.front().heavyModules.isEmpty() ? "unknown"
                                                          : qPrintable(appSamples.front().heavyModules));
    co_return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives toInt() = 0, which is clamped to 1; with no argument there are
    // 7 runs.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    int status = 1;
    // The coroutine stores run's result in status and then ends the event loop with it, so main
    // returns the same code.
    auto task = [&]() -> QCoro::Task<> {
        status = co_await run(runs);
        QCoreApplication::exit(status);
    };
    // The coroutine is started from a zero-delay timer, so it begins inside app.exec(), which its
    // awaits on process signals and timers depend on.
    QTimer::singleShot(0, &app, [&] { task(); });
    app.exec();
    return status;
}
