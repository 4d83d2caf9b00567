// The notice video with a real H.264 file from the stand-in, in a real window on a display
// (run under xvfb-run: video frames need OpenGL).
#include "helpers/config.h"
#include "helpers/pref.h"
#include "qml_window.h"
#include "services/file_cache.h"
#include "standin_fixture.h"
#include "ui_setup.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Registers the statically linked Corva QML module so that "import Corva" in the inline documents
// resolves.
Q_IMPORT_QML_PLUGIN(CorvaPlugin)

class TestPopupVideo : public QObject {
    Q_OBJECT

    QTemporaryDir m_store;
    StandIn m_standIn;
    // Made once in initTestCase and shared by every test; the window below is replaced for each
    // showing, so at most one video exists at a time.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Each call destroys the previous window and its video before building a 320×240 one. The URL
    // is placed inside a QML string literal, and relative references resolve against
    // qrc:/Corva/widgets/.
    QQuickItem* showVideo(const QString& url) {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(320, 240);
        const QByteArray qml = "import QtQuick\nimport Corva\nPopupVideo { url: \"" + url.toUtf8() + "\" }";
        QQuickItem* video =
            showInWindow(*m_engine, *m_window, qml, QUrl(QStringLiteral("qrc:/Corva/widgets/test.qml")));
        // Null when the component fails or the window is not exposed within 5 s; only the first
        // test checks for that.
        return video;
    }

    QString sampleUrl() const { return m_standIn.baseUrl() + "/media/sample.mp4"; }

private slots:
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_store.path()));
        Config::set(Setting::DataDirectory, m_store.path());
        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
        UiSetup::prepareApplication();
        m_engine = std::make_unique<QQmlEngine>();
        UiSetup::prepareEngine(*m_engine);
    }

    // Dropping the window after every test deletes its video, so no player keeps running into the
    // next test.
    void cleanup() { m_window.reset(); }

    // Not cached: streams at once and the cache downloads it; the next showing plays the file.
    void streamsThenPlaysTheCachedFile() {
        // Removes any copy cached by an earlier run, so the first showing has to stream. The path
        // is built the way the cache names its files.
        QFile::remove(FileCache::popupVideos()._cacheDir() + "/" + FileCache::_fileName(sampleUrl()));
        QQuickItem* video = showVideo(sampleUrl());
        QVERIFY(video);
        QVERIFY(!video->property("cached").toBool());
        // While the first showing plays from the network, the cache fetches the file in the
        // background; both must finish within 10 s each.
        QTRY_VERIFY_WITH_TIMEOUT(video->property("playing").toBool(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FileCache::popupVideos().cachedFile(sampleUrl()).has_value(), 10000);
        // The first player is destroyed before the second is made, so the second showing finds
        // only the cached file.
        m_window.reset();
        video = showVideo(sampleUrl());
        QVERIFY(video->property("cached").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(video->property("playing").toBool(), 10000);
        QVERIFY(!video->property("failed").toBool());
    }

    void tapPausesAndResumesAndMuteSilences() {
        QQuickItem* video = showVideo(sampleUrl());
        QTRY_VERIFY_WITH_TIMEOUT(video->property("playing").toBool(), 10000);
        // Calls togglePlay directly instead of simulating a tap.
        QMetaObject::invokeMethod(video, "togglePlay");
        QTRY_VERIFY(video->property("paused").toBool());
        // The play disc shows only while paused; playback state changes asynchronously, hence
        // QTRY.
        QTRY_VERIFY(video->findChild<QQuickItem*>("playDisc")->isVisible());
        QMetaObject::invokeMethod(video, "togglePlay");
        QTRY_VERIFY(video->property("playing").toBool());
        QTRY_VERIFY(!video->findChild<QQuickItem*>("playDisc")->isVisible());
        QMetaObject::invokeMethod(video, "toggleMute");
        // Mute takes effect synchronously, so plain QVERIFY is enough here.
        QVERIFY(video->property("muted").toBool());
        QMetaObject::invokeMethod(video, "toggleMute");
        QVERIFY(!video->property("muted").toBool());
    }

    void brokenFileShowsTheFailureText() {
        // Gives a 200 reply with a video content type but a text body, so the download succeeds
        // and only decoding can fail.
        QVERIFY(m_standIn.misbehave(
            "/media/broken.mp4",
            Json{{"status", 200}, {"body", "not a video at all"}, {"content_type", "video/mp4"}}));
        QQuickItem* video = showVideo(m_standIn.baseUrl() + "/media/broken.mp4");
        QTRY_VERIFY_WITH_TIMEOUT(video->property("failed").toBool(), 10000);
        QVERIFY(video->findChild<QQuickItem*>("videoFailed")->isVisible());
    }
};

QTEST_MAIN(TestPopupVideo)
#include "tst_popup_video.moc"
