/*
 * Reads the screenshot options and captures one screen to a PNG file. fromCommandLine looks up the
 * named scene in a fixed table, adds what the capture must wait for, and checks the appearance,
 * language, size and tab, calling fail (exit code 1) on bad input before any window exists. main
 * then creates the frame with that scene and hands the window to captureWhenReady. That function
 * waits for the first frame, then, if needed, polls for a named object, lets the screen settle and
 * grabs it; writing fails with exit code 2 and a timeout with 3. seedSignedInUser fills the store
 * with a sample account for scenes marked as signed in.
 */
#include "screenshot.h"

#include "helpers/pref.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Every screen that can be captured: one line each. Names are paths under screens/ of the module
// "Corva"; the sample screens are in the module "Corva.Preview" (qrc:/Corva/Preview/).
const QHash<QString, Screenshot::Scene>& scenes() {
    // Built once, on the first call. Each entry maps a scene name to a screen path, its initial
    // properties and, where present, a third value: true makes main seed the sample account.
    // Several names share one screen with different properties; for example, "locations" opens
    // page 0 and "locations-china" opens page 1.
    static const QHash<QString, Screenshot::Scene> table = {
        {QStringLiteral("splash"),
         {QStringLiteral("SplashScreen"), {{"leaveAutomatically", false}, {"introFinished", true}}}},
        {QStringLiteral("consent"),
         {QStringLiteral("SplashScreen"),
          {{"leaveAutomatically", false}, {"introFinished", true}, {"consentOpen", true}}}},
        {QStringLiteral("main"), {QStringLiteral("MainScreen"), {}}},
        {QStringLiteral("locations"), {QStringLiteral("LocationScreen"), {{"page", 0}}}},
        {QStringLiteral("apps"), {QStringLiteral("AppsScreen"), {}}},
        // The service's first notice, or its update offer, over the main screen (--host-url: the
        // stand-in); a notice's video is captured playing.
        {QStringLiteral("notice"), {QStringLiteral("MainScreen"), {}}},
        {QStringLiteral("update"), {QStringLiteral("MainScreen"), {}}},
        // The screenshots of the first app that has some, in the gallery at the second one.
        {QStringLiteral("gallery"), {QStringLiteral("../Preview/GalleryPreviewScreen"), {{"index", 1}}}},
        {QStringLiteral("locations-china"), {QStringLiteral("LocationScreen"), {{"page", 1}}}},
        {QStringLiteral("locations-psiphon"), {QStringLiteral("LocationScreen"), {{"chinaMode", true}}}},
        {QStringLiteral("home-disconnected"),
         {QStringLiteral("../Preview/HomePreviewScreen"), {{"stage", "disconnected"}}}},
        {QStringLiteral("home-connecting"),
         {QStringLiteral("../Preview/HomePreviewScreen"), {{"stage", "connecting"}}}},
        {QStringLiteral("home-connected"),
         {QStringLiteral("../Preview/HomePreviewScreen"), {{"stage", "connected"}}}},
        {QStringLiteral("home-no-data"),
         {QStringLiteral("../Preview/HomePreviewScreen"), {{"stage", "connected"}, {"noData", true}}}},
        {QStringLiteral("mine"), {QStringLiteral("MineScreen"), {}}},
        {QStringLiteral("mine-signed-in"), {QStringLiteral("MineScreen"), {}, true}},
        {QStringLiteral("signin"), {QStringLiteral("SignInScreen"), {}}},
        {QStringLiteral("signup"), {QStringLiteral("SignUpScreen"), {}}},
        {QStringLiteral("reset"), {QStringLiteral("ForgotPasswordScreen"), {{"previewCountdown", 42}}}},
        {QStringLiteral("account"), {QStringLiteral("AccountScreen"), {}}},
        {QStringLiteral("account-signed-in"), {QStringLiteral("AccountScreen"), {}, true}},
        {QStringLiteral("profile"), {QStringLiteral("ProfileUpdateScreen"), {}, true}},
        {QStringLiteral("report"), {QStringLiteral("NetworkTestScreen"), {}}},
        {QStringLiteral("report-dns-inside"),
         {QStringLiteral("NetworkTestScreen"),
          {{"previewDns", QVariantMap{{"address", "10.8.0.1"}, {"inside", true}}}}}},
        {QStringLiteral("report-dns-outside"),
         {QStringLiteral("NetworkTestScreen"),
          {{"previewDns", QVariantMap{{"address", "192.168.1.1"}, {"inside", false}}}}}},
        {QStringLiteral("customer-service"), {QStringLiteral("CustomerServiceScreen"), {}}},
        {QStringLiteral("home-china"),
         {QStringLiteral("../Preview/HomePreviewScreen"), {{"stage", "connected"}, {"chinaMode", true}}}},
    };
    return table;
}

// What a scene's capture waits for besides the first frame: a dialog or page it opens by itself.
QString waitForOf(const QString& sceneName) {
    // Scenes not listed get an empty name, which means the capture waits only for the first frame
    // and the settling time.
    static const QHash<QString, QString> table = {
        {QStringLiteral("notice"), QStringLiteral("popupDialog")},
        {QStringLiteral("update"), QStringLiteral("updateDialog")},
        {QStringLiteral("gallery"), QStringLiteral("galleryPicture")},
    };
    return table.value(sceneName);
}

QStringList sceneNames() {
    // QHash has no set order, so the names are sorted for the help text and the error message.
    QStringList names = scenes().keys();
    names.sort();
    return names;
}

// Exits at once with status 1; it runs before the event loop starts.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

// How long the screen may settle after its first frame (animations, images, fonts).
constexpr int kSettleMs = 700;
// Counted from the call to captureWhenReady: if settling has not begun by then, the program exits
// with status 3.
constexpr int kFirstFrameTimeoutMs = 15000;
constexpr int kWaitForPollMs = 100;

// Searches the window's objects, then its visual tree: a popup's content lies in the overlay,
// outside the object tree of the item that made it.
QObject* findNamed(QQuickWindow* window, const QString& name) {
    // Searches the window's QObject children first, recursively.
    if (QObject* found = window->findChild<QObject*>(name))
        return found;
    // Then walks contentItem and all its descendant items, depth-first, checking each item's name
    // and its QObject children, and returns the first match or nullptr.
    QList<QQuickItem*> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName() == name)
            return item;
        if (QObject* found = item->findChild<QObject*>(name))
            return found;
        pending.append(item->childItems());
    }
    return nullptr;
}

// The awaited object is there; a notice dialog with a video once the video shows its first frame
// (or failed).
bool isThere(QQuickWindow* window, const QString& name) {
    QObject* found = findNamed(window, name);
    if (!found)
        return false;
    // An object without a true hasVideo counts as present at once.
    if (!found->property("hasVideo").toBool())
        return true;
    QObject* video = findNamed(window, QStringLiteral("popupVideo"));
    // A video that failed also counts, so the capture goes ahead instead of running into the
    // timeout.
    if (video && video->property("failed").toBool())
        return true;
    // The output knows the picture's size once the first decoded frame reached it.
    QObject* output = findNamed(window, QStringLiteral("videoOutput"));
    // Otherwise the video must be playing and its output must have a source rectangle of nonzero
    // width.
    return video && video->property("playing").toBool() && output &&
           output->property("sourceRect").toRectF().width() > 0;
}

} // namespace

void Screenshot::seedSignedInUser() {
    // Writes a sample account into the open store. The connection time is 5·3600 + 23·60 + 12 =
    // 19392 s. The data usage is 3.4 GiB, 3650722201 bytes after truncation.
    UserModel user(QStringLiteral("1024"));
    user.name = QStringLiteral("Ann Lee");
    user.email = QStringLiteral("ann.lee@corvavpn.example");
    Pref::setUserModel(user);
    Pref::setTotalConnectionTime(5 * 3600 + 23 * 60 + 12);
    Pref::setTotalDataUsage(qint64(3.4 * 1024 * 1024 * 1024));
    Vpn server;
    // Only the country code of the stored server is set.
    server.countryCode = QStringLiteral("jp");
    Pref::setVpn(server);
}

void Screenshot::addCommandLineOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Write a screen to this PNG file and exit."), QStringLiteral("file")});
    // The help text lists every scene name, sorted.
    parser.addOption({QStringLiteral("screen"),
                      QStringLiteral("Screen to capture: %1.").arg(sceneNames().join(QStringLiteral(", "))),
                      QStringLiteral("name")});
    parser.addOption(
        {QStringLiteral("dark"), QStringLiteral("Capture in the dark appearance (system and stored).")});
    parser.addOption({QStringLiteral("lang"), QStringLiteral("Capture in this language (en or zh)."),
                      QStringLiteral("code")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size for the capture, e.g. 420x780."),
                      QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("tab"), QStringLiteral("Tab of the main screen to open (0-3)."),
                      QStringLiteral("index")});
}

std::optional<Screenshot::Options> Screenshot::fromCommandLine(const QCommandLineParser& parser) {
    // Without --screenshot the result is nullopt, and the rest of the start is unaffected. A
    // missing --screen reads as an empty name, which is not in the table and fails.
    if (!parser.isSet(QStringLiteral("screenshot")))
        return std::nullopt;
    Options options;
    options.file = parser.value(QStringLiteral("screenshot"));
    options.sceneName = parser.value(QStringLiteral("screen"));
    const auto scene = scenes().constFind(options.sceneName);
    if (scene == scenes().constEnd())
        fail(QStringLiteral("--screen must be one of: %1").arg(sceneNames().join(QStringLiteral(", "))));
    // The scene is copied out of the table, so --tab adds initialTab to the copy only.
    options.scene = *scene;
    options.waitFor = waitForOf(options.sceneName);
    options.dark = parser.isSet(QStringLiteral("dark"));
    if (parser.isSet(QStringLiteral("lang"))) {
        options.language = parser.value(QStringLiteral("lang"));
        if (options.language != QLatin1String("en") && options.language != QLatin1String("zh"))
            fail(QStringLiteral("--lang must be en or zh"));
    }
    if (parser.isSet(QStringLiteral("size"))) {
        // The pattern is anchored: "420x780" gives 420 by 780. "0x0" also matches but makes an
        // empty size, which frameProperties skips, so the window keeps its own size.
        const auto match =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(parser.value(QStringLiteral("size")));
        if (!match.hasMatch())
            fail(QStringLiteral("--size must look like 420x780"));
        options.size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    }
    if (parser.isSet(QStringLiteral("tab"))) {
        bool ok = false;
        const int tab = parser.value(QStringLiteral("tab")).toInt(&ok);
        // Only 0 to 3 are accepted; "4", "-1" and non-numbers fail.
        if (!ok || tab < 0 || tab > 3)
            fail(QStringLiteral("--tab must be 0, 1, 2 or 3"));
        options.scene.properties.insert(QStringLiteral("initialTab"), tab);
    }
    return options;
}

void Screenshot::captureWhenReady(QQuickWindow* window, const QString& file, const QString& waitFor) {
    // Both timers are children of the window and are deleted with it.
    auto* settle = new QTimer(window);
    settle->setSingleShot(true);
    settle->setInterval(kSettleMs);
    QObject::connect(settle, &QTimer::timeout, window, [window, file] {
        const QImage image = window->grabWindow();
        // A null grab or a failed save exits with status 2; otherwise the exit status is 0.
        if (image.isNull() || !image.save(file, "PNG")) {
            std::fprintf(stderr, "Cannot write the screenshot %s\n", qPrintable(file));
            QCoreApplication::exit(2);
            return;
        }
        QCoreApplication::exit(0);
    });
    auto* poll = new QTimer(window);
    poll->setInterval(kWaitForPollMs);
    // Every 100 ms it checks for the awaited object; the first success stops the polling and
    // starts the single settling period.
    QObject::connect(poll, &QTimer::timeout, window, [window, waitFor, poll, settle] {
        if (!isThere(window, waitFor))
            return;
        poll->stop();
        settle->start();
    });
    // The connection is kept in a shared pointer so that the handler can disconnect itself after
    // the first frame; later frames start nothing.
    auto frames = std::make_shared<QMetaObject::Connection>();
    *frames = QObject::connect(window, &QQuickWindow::frameSwapped, settle, [settle, poll, waitFor, frames] {
        QObject::disconnect(*frames);
        if (waitFor.isEmpty())
            settle->start();
        else
            poll->start();
    });
    QTimer::singleShot(kFirstFrameTimeoutMs, window, [settle, waitFor] {
        // Exits with status 3 only if settling is not running at that moment; once settling has
        // started, the capture decides the exit.
        if (!settle->isActive()) {
            std::fprintf(stderr, "%s\n",
                         waitFor.isEmpty() ? "The window drew nothing in time"
                                           : qPrintable(QStringLiteral("No %1 came in time").arg(waitFor)));
            QCoreApplication::exit(3);
        }
    });
}
