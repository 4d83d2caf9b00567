// The desktop program as a user starts it, offscreen: the window draws its first frame, the
// splash is built after it and hands over to the main screen.
#include "helpers/pref.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built corvavpn as a child process; CORVA_BINARY_DIR must name the build tree that holds
// src/app/corvavpn.
class TestProgramStart : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 when the program timed out or did not exit normally.
        int exitCode = -1;
        QString out;
    };

    // `--report-startup` prints the first frame and quits once the main screen is up.
    Run startProgram(const QString& dataDir) {
        // Gives a loopback host URL, so startup never reaches a configured service; the data
        // directory is the test's own store.
        return runProgram({QStringLiteral("--report-startup"), QStringLiteral("--data-dir"), dataDir,
                           QStringLiteral("--host-url"), QStringLiteral("http://127.0.0.1:9")});
    }

    Run runProgram(const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(qEnvironmentVariable("CORVA_BINARY_DIR") + QStringLiteral("/src/app/corvavpn"),
                      arguments);
        Run run;
        // Allows 20 s to finish. On a timeout the process is killed and reaped, and the run
        // returns exit code -1 with empty output.
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished(5000);
            return run;
        }
        // A crash counts as -1 even though exitCode() still returns a number.
        run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.out = QString::fromUtf8(program.readAllStandardOutput());
        return run;
    }

private slots:
    void reachesTheMainScreenAfterTheSplash() {
        QTemporaryDir store;
        QVERIFY(Pref::initializeStore(store.path()));
        // The store is prepared and the flag written before the child process opens the same
        // directory.
        QVERIFY(Pref::setIsIntro(true));
        const Run run = startProgram(store.path());
        QCOMPARE(run.exitCode, 0);
        // Only the labels are checked, not their values; on failure the whole output is printed.
        QVERIFY2(run.out.contains(QLatin1String("first-frame-ms ")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("main-screen-peak-rss-kb ")), qPrintable(run.out));
    }

    // Both answer where no window could be made: a display server that is not there.
    void answersHelpAndVersionWithoutAWindow_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("help") << "--help"
                              << QStringList{QStringLiteral("--version"), QStringLiteral("--host-url <"),
                                             QStringLiteral("--vpn-log <"), QStringLiteral("--screenshot <"),
                                             QStringLiteral("--report-startup")};
        // Only the program name and major-version prefix are checked, so minor releases keep
        // passing.
        QTest::newRow("version") << "--version" << QStringList{QStringLiteral("corvavpn 1.")};
    }
    void answersHelpAndVersionWithoutAWindow() {
        QFETCH(QString, argument);
        QFETCH(QStringList, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Forces the xcb platform with neither DISPLAY nor WAYLAND_DISPLAY set, so opening a
        // window would fail; exit code 0 shows both options are answered before any window is
        // made.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const Run run = runProgram({argument}, environment);
        QCOMPARE(run.exitCode, 0);
        for (const QString& text : expected)
            QVERIFY2(run.out.contains(text), qPrintable(run.out));
    }
};

// The test itself needs no GUI; only the child process has one.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_program_start.moc"
