#pragma once

#include <QSize>
#include <QString>
#include <QVariantMap>

#include <optional>

class QCommandLineParser;
class QQuickWindow;

// The screenshot mode: the program shows one screen in a given theme, language and size, writes
// it to a PNG file and exits. `corvavpn --screenshot FILE --screen NAME [--dark] [--lang zh|en]
// [--size WxH] [--tab N] [--data-dir DIR]`.
namespace Screenshot {

struct Scene {
    QString screen;         // a file of screens/, without ".qml"
    QVariantMap properties; // its initial properties
    bool signedIn = false;  // a signed-in user with some usage in the scratch store
};

struct Options {
    QString file;
    QString sceneName;
    Scene scene;
    bool dark = false;
    QString language; // empty: the stored one
    QSize size;       // empty: the window's own
    // The object (by name) the capture waits for, such as a dialog the screen opens by itself; a
    // notice dialog with a video until the video plays. Empty: the first frame.
    QString waitFor;
};

void addCommandLineOptions(QCommandLineParser& parser);
// Nothing when no screenshot was asked for; exits with a message when the options are wrong.
std::optional<Options> fromCommandLine(const QCommandLineParser& parser);

// Writes a sample signed-in user, totals and selected server into the (scratch) store.
void seedSignedInUser();

// Waits until the window has drawn (and the scene's `waitFor` object is there) and settled, saves
// it to `file` and quits the application (exit code 0, or 2 when the file cannot be written, 3
// when nothing was drawn in time).
void captureWhenReady(QQuickWindow* window, const QString& file, const QString& waitFor = {});

} // namespace Screenshot
