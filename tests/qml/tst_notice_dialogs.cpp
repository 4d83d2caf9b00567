// The notice dialog, the update dialog, the gallery, cached pictures and the apps tab in a real
// offscreen window, with a real store and the stand-in of the web service.
#include "app_theme.h"
#include "apps_list.h"
#include "controllers/main_controller.h"
#include "desktop_settings.h"
#include "gallery.h"
#include "helpers/config.h"
#include "helpers/my_dialogs.h"
#include "helpers/pref.h"
#include "helpers/registry.h"
#include "helpers/translations.h"
#include "link_opener.h"
#include "notice_geometry.h"
#include "platform.h"
#include "qml_window.h"
#include "services/file_cache.h"
#include "services/popup_service.h"
#include "services/update_service.h"
#include "standin_fixture.h"
#include "startup_dialogs.h"
#include "ui_setup.h"
#include "visual_tree.h"

#include <QCoroTask>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Links the statically built QML module so the Corva import prepended in show resolves.
Q_IMPORT_QML_PLUGIN(CorvaPlugin)

namespace {

// Builds a notice with id 1 whose default body holds a single https link; passing std::nullopt as
// video gives a notice without one.
PopupNotice notice(const QString& layout, std::optional<QString> video, const QString& title = "Title",
                   const QString& content = "<p>Body with a <a href=\"https://a.test/x\">link</a></p>") {
    PopupNotice n;
    n.id = 1;
    n.title = title;
    n.content = content;
    n.layout = layout;
    n.video = std::move(video);
    return n;
}

// Sum of absolute differences over red, green and blue, ignoring alpha; it ranges from 0 to 765,
// and the checks below treat under 60 or under 12 as a match.
int colourDistance(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

} // namespace

class TestNoticeDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_store;
    // Local HTTP server the service calls go to; each test sets its data, forced failures and
    // reads its request log.
    StandIn m_standIn;
    // One engine for every test, created in initTestCase; each window made by show uses it.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Root item of the current scene; cleanup deletes it before resetting the window.
    QQuickItem* m_root = nullptr;
    // Every URL that reached the link handler installed in initTestCase, in order; refused
    // addresses never appear here.
    QList<QUrl> m_opened;
    // What the installed handler reports back to LinkOpener; init sets it to true for each test.
    bool m_openResult = true;

    // Replaces any earlier window with a new one of the given size and loads the QML with the
    // QtQuick and Corva imports prepended, under a qrc URL in the Corva directory.
    QQuickItem* show(const QByteArray& qml, QSize size = {420, 780}) {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        m_root = showInWindow(*m_engine, *m_window, "import QtQuick\nimport Corva\n" + qml,
                              QUrl(QStringLiteral("qrc:/Corva/test.qml")));
        return m_root;
    }

    // Searches the visual tree from the window's content item, so dialogs shown inside the window
    // are found too; returns null when no window has been shown.
    QQuickItem* find(const QString& name) const {
        return m_window ? findVisualItem(m_window->contentItem(), name) : nullptr;
    }

    // Polls for up to five seconds until an item with that object name exists and is visible;
    // returns null on timeout, so callers verify the result.
    QQuickItem* waitFor(const QString& name) {
        QQuickItem* item = nullptr;
        return QTest::qWaitFor([&] { return (item = find(name)) && item->isVisible(); }, 5000) ? item
                                                                                               : nullptr;
    }

    // Clicks the centre of the item in scene coordinates; a null item fails the test, but the
    // QVERIFY returns only from this helper.
    void click(QQuickItem* item) {
        QVERIFY(item);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, at);
    }

    // The dialog currently held by the item named dialogHost under the root, or null when there is
    // no host or no open dialog; tests poll it to see a dialog close.
    QObject* hostDialog() const {
        QObject* host = m_root ? m_root->findChild<QObject*>(QStringLiteral("dialogHost")) : nullptr;
        return host ? host->property("dialog").value<QObject*>() : nullptr;
    }

private slots:
    // Sets up the store and data directory, starts the server and directs service calls to it,
    // prepares the application and platform services, then builds and prepares the shared engine.
    void initTestCase() {
        QVERIFY(Pref::initializeStore(m_store.path()));
        Config::set(Setting::DataDirectory, m_store.path());
        // If the server cannot start, its error text is printed with the failure.
        QVERIFY2(m_standIn.start(), qPrintable(m_standIn.errorString()));
        m_standIn.useAsService();
        UiSetup::prepareApplication();
        installPlatformServices();
        // One engine for every test, as in the program: the image cache outlives no engine.
        m_engine = std::make_unique<QQmlEngine>();
        UiSetup::prepareEngine(*m_engine);
        // Replaces real link opening: each URL passed on by LinkOpener is recorded, and
        // m_openResult decides what is reported back.
        LinkOpener::setHandlerForTests([this](const QUrl& url) {
            m_opened << url;
            return m_openResult;
        });
    }

    // Each test begins with empty preferences, English texts, reset server state and no recorded
    // links; useAsService is called again after the reset.
    void init() {
        Pref::box()->clear();
        AppTranslations::setLocale(QStringLiteral("en"));
        QVERIFY(m_standIn.reset());
        m_standIn.useAsService();
        m_opened.clear();
        m_openResult = true;
    }

    void cleanup() {
        // Dark mode is held by the engine's singleton, which outlives windows, so it is switched
        // back to keep the next test in light mode.
        if (auto* theme = m_engine->singletonInstance<AppTheme*>(qmlTypeId("Corva", 1, 0, "AppTheme")))
            theme->setDarkMode(false);
        // The scene's root is deleted while its window still exists, and only then is the window
        // destroyed.
        delete m_root;
        m_window.reset();
        m_root = nullptr;
        Registry::reset();
    }

    void geometry_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<qreal>("cardWidth");
        QTest::addColumn<qreal>("cardMaxHeight");
        QTest::addColumn<QSizeF>("side");
        QTest::addColumn<QSizeF>("wrap");
        // Available width inside the card: card width − 32.
        QTest::newRow("default window")
            << QSizeF(420, 780) << 372.0 << 608.4 << QSizeF(0.46 * 340, 16.0 / 9 * 0.46 * 340)
            << QSizeF(0.42 * 308, 16.0 / 9 * 0.42 * 308);
        // For 1200 × 900 the card is 420 with 388 inside, so the side box is 0.46 × 388 ≈ 178.5
        // wide and 16/9 of that ≈ 317.3 high; the wrap box is 0.42 × 356 ≈ 149.5 wide.
        QTest::newRow("wide window") << QSizeF(1200, 900) << 420.0 << 702.0
                                     << QSizeF(0.46 * 388, 16.0 / 9 * 0.46 * 388)
                                     << QSizeF(0.42 * 356, 16.0 / 9 * 0.42 * 356);
        // At 400 high, the 16:9 side height 16/9 × 156.4 ≈ 278 exceeds 0.78 × 400 − 82 = 230, so
        // only the height is limited; the wrap box depends on width alone and is unchanged.
        QTest::newRow("short window keeps the video's width")
            << QSizeF(420, 400) << 372.0 << 312.0 << QSizeF(0.46 * 340, 0.78 * 400 - 82)
            << QSizeF(0.42 * 308, 16.0 / 9 * 0.42 * 308);
        // A 52 card leaves 20 inside: the side box is 0.46 × 20 = 9.2 wide with no height, and the
        // wrap box collapses to zero.
        QTest::newRow("tiny window") << QSizeF(100, 100) << 52.0 << 20.0 << QSizeF(0.46 * 20, 0)
                                     << QSizeF(0, 0);
    }

    // Card width and height limit are compared exactly; both video sizes allow 0.01 for the
    // rounding of the products.
    void geometry() {
        QFETCH(QSizeF, window);
        QFETCH(qreal, cardWidth);
        QFETCH(qreal, cardMaxHeight);
        QFETCH(QSizeF, side);
        QFETCH(QSizeF, wrap);
        const qreal card = NoticeGeometry::cardWidth(window.width());
        QCOMPARE(card, cardWidth);
        QCOMPARE(NoticeGeometry::cardMaxHeight(window.height()), cardMaxHeight);
        const QSizeF sideSize = NoticeGeometry::sideVideoSize(card - 32, window.height());
        QVERIFY(qAbs(sideSize.width() - side.width()) < 0.01 &&
                qAbs(sideSize.height() - side.height()) < 0.01);
        const QSizeF wrapSize = NoticeGeometry::wrapVideoSize(card - 32);
        QVERIFY(qAbs(wrapSize.width() - wrap.width()) < 0.01 &&
                qAbs(wrapSize.height() - wrap.height()) < 0.01);
    }

    // chosen is the layout expected from layoutOf, and titleMargin the margin expected for that
    // layout with or without a video.
    void layoutChoice_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<qreal>("titleMargin");
        QTest::newRow("side with video") << "side"
                                         << "https://v.test/a.mp4"
                                         << "side" << 26.0;
        // side and wrap both need a video; without one they fall back to top, and the margin is
        // that of top without a video, 28.
        QTest::newRow("side without video") << "side"
                                            << ""
                                            << "top" << 28.0;
        QTest::newRow("wrap with video") << "wrap"
                                         << "https://v.test/a.mp4"
                                         << "wrap" << 0.0;
        QTest::newRow("wrap without video") << "wrap"
                                            << ""
                                            << "top" << 28.0;
        QTest::newRow("top with video") << "top"
                                        << "https://v.test/a.mp4"
                                        << "top" << 0.0;
        // A layout word other than top, side or wrap falls back to top, keeping the video.
        QTest::newRow("other word") << "grid"
                                    << "https://v.test/a.mp4"
                                    << "top" << 0.0;
    }

    void layoutChoice() {
        QFETCH(QString, layout);
        QFETCH(QString, video);
        QFETCH(QString, chosen);
        QFETCH(qreal, titleMargin);
        const PopupNotice n = notice(layout, video.isEmpty() ? std::nullopt : std::optional<QString>(video));
        QCOMPARE(StartupDialogs::layoutOf(n), chosen);
        if (chosen != "wrap")
            QCOMPARE(NoticeGeometry::titleMargin(chosen, n.video.has_value()), titleMargin);
    }

    // Only http or https with a host and mailto with an address are accepted; the scheme is
    // matched without regard to case.
    void linkSchemes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://corva.test/page" << true;
        QTest::newRow("http upper case") << "HTTP://corva.test/" << true;
        QTest::newRow("mailto") << "mailto:help@corva.test" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom app scheme") << "tg://resolve?domain=x" << false;
        QTest::newRow("relative") << "/download" << false;
        // A scheme alone is refused: http needs a host and mailto an address.
        QTest::newRow("http without host") << "http:///x" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
        QTest::newRow("empty") << "" << false;
    }

    void linkSchemes() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        // A refused URL never reaches the handler, so m_opened stays empty; fetchable matches
        // opened except for mailto, which is opened but never downloaded.
        QCOMPARE(LinkOpener::open(url), opened);
        QCOMPARE(m_opened.size(), opened ? 1 : 0);
        QCOMPARE(FileCache::isFetchable(url), opened && !url.startsWith("mailto"));
    }

    // The three layouts on screen, through the presenter the main controller awaits.
    void noticeLayouts_data() {
        // videoBox is the object name of the item expected to hold the video, empty when there is
        // none; closeOnVideo says whether the close button should sit on the video.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("videoBox");
        QTest::addColumn<bool>("closeOnVideo");
        QTest::newRow("top without video") << "top"
                                           << ""
                                           << "" << false;
        // ftp is a refused video address, so every video here ends in the failure text; only top
        // with a video puts the close button on it.
        QTest::newRow("top with a refused video") << "top"
                                                  << "ftp://v.test/a.mp4"
                                                  << "popupVideo" << true;
        QTest::newRow("side") << "side"
                              << "ftp://v.test/a.mp4"
                              << "sideVideo" << false;
        QTest::newRow("wrap") << "wrap"
                              << "ftp://v.test/a.mp4"
                              << "wrapVideo" << false;
    }

    // The presenter's task finishes only when the notice is dismissed, so done stays false until
    // the button is clicked.
    void noticeLayouts() {
        QFETCH(QString, layout);
        QFETCH(QString, video);
        QFETCH(QString, videoBox);
        QFETCH(bool, closeOnVideo);
        QVERIFY(show(R"(Item { StartupDialogHost { objectName: "dialogHost"; anchors.fill: parent } })"));
        const PopupNotice n = notice(layout, video.isEmpty() ? std::nullopt : std::optional<QString>(video));
        bool done = false;
        // Started without being awaited: it runs until the presenter suspends, after which the
        // test drives the dialog from outside.
        auto shown = [&]() -> QCoro::Task<> {
            co_await StartupDialogs::instance()->noticePresenter()(n);
            done = true;
        };
        shown();
        QQuickItem* button = waitFor(QStringLiteral("gotItButton"));
        QVERIFY(button);
        QObject* dialog = hostDialog();
        QVERIFY(dialog);
        // 372 and 608.4 are the card width and height limit that geometry expects for the default
        // 420 × 780 window.
        QCOMPARE(dialog->property("width").toReal(), 372.0);
        QVERIFY(dialog->property("height").toReal() <= 608.4);
        QCOMPARE(find("closeButton")->property("onVideo").toBool(), closeOnVideo);
        if (!videoBox.isEmpty()) {
            // The video is built once the dialog is on screen.
            QQuickItem* box = waitFor(videoBox);
            QVERIFY(box);
            // A refused address fails cleanly with the failure text in the video's place.
            QTRY_VERIFY(find("videoFailed") && find("videoFailed")->isVisible());
            if (layout == "side") {
                // Same side box as the default-window row of geometry: 156.4 wide and about 278
                // high.
                QCOMPARE(box->width(), 0.46 * 340);
                QCOMPARE(box->height(), 16.0 / 9 * 0.46 * 340);
            }
            if (layout == "wrap") {
                auto* text = find("wrapText");
                QVERIFY(text);
                QCOMPARE(box->width(), 0.42 * 308);
                // The title flows beside the box; the body's later lines use the full width.
                QRectF title;
                // lineRect(0, 0) is the first line of the first block, the title; it must start 12
                // past the box's right edge.
                QMetaObject::invokeMethod(text, "lineRect", Q_RETURN_ARG(QRectF, title), Q_ARG(int, 0),
                                          Q_ARG(int, 0));
                QVERIFY(qAbs(title.x() - (box->width() + 12)) < 0.1);
            }
        } else {
            QVERIFY(!find("popupVideo"));
        }
        QVERIFY(!done);
        click(button);
        QTRY_VERIFY(done);
        // The host drops its dialog only after the presenter's task has finished.
        QTRY_VERIFY(!hostDialog());
    }

    // As drawn: links take the palette's accent (never the default link blue) in every layout and
    // theme, and the wrap-around video box has rounded corners on the card's surface.
    void drawnLinksAndVideoCorners_data() {
        // Six rows: each of the three layouts in light and in dark mode.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("dark");
        for (const char* layout : {"top", "side", "wrap"}) {
            for (const bool dark : {false, true})
                QTest::addRow("%s, %s", layout, dark ? "dark" : "light") << QString(layout) << dark;
        }
    }

    void drawnLinksAndVideoCorners() {
        QFETCH(QString, layout);
        QFETCH(bool, dark);
        auto* theme = m_engine->singletonInstance<AppTheme*>(qmlTypeId("Corva", 1, 0, "AppTheme"));
        QVERIFY(theme);
        theme->setDarkMode(dark);
        QVERIFY(show(R"(Item { StartupDialogHost { objectName: "dialogHost"; anchors.fill: parent } })"));
        // A refused video address: the box stays black behind the failure text.
        const PopupNotice n = notice(layout, QStringLiteral("ftp://v.test/a.mp4"), "Title",
                                     "<p>Words, then <a href=\"https://a.test/x\">a link long enough to "
                                     "measure its colour</a></p>");
        auto shown = [&]() -> QCoro::Task<> { co_await StartupDialogs::instance()->noticePresenter()(n); };
        shown();
        QVERIFY(waitFor(QStringLiteral("gotItButton")));
        QTRY_VERIFY(find("videoFailed") && find("videoFailed")->isVisible());
        QTest::qWait(400); // the dialog's opening settles
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());

        // The wrap layout draws title and body in one text item; the other layouts are measured on
        // their body item.
        QQuickItem* text = find(layout == "wrap" ? QStringLiteral("wrapText") : QStringLiteral("noticeBody"));
        QVERIFY(text);
        // The text's scene rectangle, widened to whole pixels, is the area searched in the grabbed
        // image.
        const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
        const QColor accent = theme->accent();
        int accentPixels = 0;
        int bluePixels = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as accent within distance 60 of it, and as link blue when its
                // blue exceeds 120 and is more than 80 above its red.
                accentPixels += colourDistance(c, accent) < 60 ? 1 : 0;
                bluePixels += c.blue() > 120 && c.blue() > c.red() + 80 ? 1 : 0;
            }
        }
        // More than 20 accent pixels shows the link was painted in the accent; the count is
        // printed on failure.
        QVERIFY2(accentPixels > 20, qPrintable(QString::number(accentPixels)));
        QCOMPARE(bluePixels, 0);

        if (layout == "wrap") {
            QQuickItem* box = find(QStringLiteral("wrapVideo"));
            QVERIFY(box);
            // One pixel in from the corner lies outside the rounded edge and shows the card's
            // secondary colour, while the middle of the top edge is inside the black box.
            const QColor corner = image.pixelColor(box->mapToScene(QPointF(1, 1)).toPoint());
            const QColor edge = image.pixelColor(box->mapToScene(QPointF(box->width() / 2, 1)).toPoint());
            QVERIFY2(colourDistance(corner, theme->secondary()) < 12, qPrintable(corner.name()));
            QVERIFY2(colourDistance(edge, Qt::black) < 12, qPrintable(edge.name()));
        }
    }

    void wrapTextFlowsAroundTheBoxAndOpensLinks() {
        // PopupWrapText on its own as the root: 300 wide with a 100 × 60 box, a long title and a
        // body long enough to run below the box.
        QVERIFY(show(R"(PopupWrapText {
            width: 300; boxWidth: 100; boxHeight: 60
            title: "A title long enough to wrap beside the floating box at the top"
            html: "<p>" + "word ".repeat(120) + "<a href='https://a.test/link'>tap here</a></p>"
            textColor: "black"; linkColor: "#A2750B"
        })"));
        auto* text = m_root;
        // conversions counts how often the html has been turned into a laid-out document; loading
        // once gives 1.
        QCOMPARE(text->property("conversions").toInt(), 1);
        QRectF first;
        QRectF last;
        QMetaObject::invokeMethod(text, "lineRect", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0),
                                  Q_ARG(int, 0));
        // The title's first line starts at the box width plus 12, that is 112, and is a further 26
        // narrower on the right.
        QCOMPARE(first.x(), 112.0);
        QCOMPARE(first.width(), text->width() - 112 - 26);
        int lines = 0;
        // Walks the lines of block 1, the body, until lineRect returns a null rectangle past the
        // last line.
        for (int i = 0;; ++i) {
            QRectF line;
            QMetaObject::invokeMethod(text, "lineRect", Q_RETURN_ARG(QRectF, line), Q_ARG(int, 1),
                                      Q_ARG(int, i));
            if (line.isNull())
                break;
            last = line;
            ++lines;
        }
        QVERIFY(lines > 3);
        // Below the box the body's last line starts at x 0 and spans the full width.
        QCOMPARE(last.x(), 0.0);
        QCOMPARE(last.width(), text->width());
        QVERIFY(text->implicitHeight() > 68);
        // A change of width lays out again without converting again.
        text->setWidth(280);
        QCOMPARE(text->property("conversions").toInt(), 1);
        // A new html is converted again, raising the count to 2.
        text->setProperty("html", "<p>x</p>");
        QCOMPARE(text->property("conversions").toInt(), 2);
        // An https link and a file link on one line; the click lands 10 pixels into the line, on
        // the https link, and only that URL reaches the handler.
        text->setProperty(
            "html", "<p><a href='https://a.test/link'>tap here</a> <a href='file:///etc/hosts'>bad</a></p>");
        QRectF line;
        QMetaObject::invokeMethod(text, "lineRect", Q_RETURN_ARG(QRectF, line), Q_ARG(int, 1), Q_ARG(int, 0));
        QSignalSpy activated(text, SIGNAL(linkActivated(QString)));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                          QPoint(int(line.x()) + 10, int(line.center().y())));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(m_opened, QList<QUrl>{QUrl("https://a.test/link")});
    }

    // result is the prompt's answer: true for later, false for update now, and no value for
    // Escape; a forced offer stays open and yields no answer from these inputs.
    void updateDialog_data() {
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("later") << false << "updateLaterButton" << QVariant(true);
        QTest::newRow("update now") << false << "updateNowButton" << QVariant(false);
        QTest::newRow("escape") << false << "escape" << QVariant();
        QTest::newRow("forced stays") << true << "updateNowButton" << QVariant();
    }

    void updateDialog() {
        QFETCH(bool, force);
        QFETCH(QString, press);
        QFETCH(QVariant, result);
        QVERIFY(show(R"(Item { StartupDialogHost { objectName: "dialogHost"; anchors.fill: parent } })"));
        AppUpdate offer;
        // The version line must show 1.4.2 without the +37 suffix, and the notes' blank and padded
        // lines leave two entries.
        offer.version = "1.4.2+37";
        offer.downloadUrl = "https://corva.test/download";
        offer.notes = "First\n  \nSecond  \n";
        offer.force = force;
        // The outer optional tells whether the prompt has finished; the inner one holds its answer
        // and is empty when the dialog was dismissed.
        std::optional<std::optional<bool>> answer;
        auto prompt = [&]() -> QCoro::Task<> {
            answer = co_await StartupDialogs::instance()->updatePrompt()(offer, "1.0.0");
        };
        prompt();
        QQuickItem* now = waitFor("updateNowButton");
        QVERIFY(now);
        QCOMPARE(find("versionLine")->property("text").toString(), QString("v1.0.0  →  v1.4.2"));
        QCOMPARE(find("notesList")->property("count").toInt(), 2);
        QCOMPARE(find("updateLaterButton")->isVisible(), !force);
        if (press == "escape")
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        else
            click(find(press));
        // For a forced offer neither update now nor Escape closes the dialog, though the download
        // link was opened once; only updateClosed ends the prompt.
        if (force) {
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
            QTest::qWait(100);
            QVERIFY(!answer);
            QVERIFY(hostDialog());
            QCOMPARE(m_opened.size(), 1);
            StartupDialogs::instance()->updateClosed({});
            QTRY_VERIFY(answer.has_value());
            return;
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->has_value(), result.isValid());
        if (result.isValid())
            QCOMPARE(**answer, result.toBool());
        // Only update now opens the download URL.
        QCOMPARE(m_opened.size(), press == "updateNowButton" ? 1 : 0);
    }

    // Device report, update offer, then the due notices, one after the other.
    void startupShowsTheUpdateThenTheNotices() {
        // Both linux and macos carry the offer, so a prompt appears on either platform running the
        // test.
        QVERIFY(m_standIn.setData(
            "app-version", Json{{"linux", {{"version", "9.0.0"}, {"download_url", "https://d.test/x"}}},
                                {"macos", {{"version", "9.0.0"}, {"download_url", "https://d.test/x"}}}}));
        // A single notice with frequency always, so it is due on this start.
        QVERIFY(m_standIn.setData(
            "popups",
            Json::parse(R"([{"id": 7, "title": "Hello", "content": "<p>One</p>", "frequency": "always"}])")));
        UpdateService::resetForTests();
        PopupService::resetForTests();
        QVERIFY(show(R"(Item { StartupDialogHost { objectName: "dialogHost"; anchors.fill: parent } })"));
        // The QML singleton and the C++ instance are the same object, so the host shows what the
        // controller's prompt and presenter request.
        QCOMPARE(m_engine->singletonInstance<StartupDialogs*>(qmlTypeId("Corva", 1, 0, "StartupDialogs")),
                 StartupDialogs::instance());
        MainController controller;
        controller.setUpdatePrompt(StartupDialogs::instance()->updatePrompt());
        controller.setNoticePresenter(StartupDialogs::instance()->noticePresenter());
        // Starts the start-up sequence; the notice must not appear until the update prompt has
        // been answered.
        controller.afterFirstFrame();
        QVERIFY(waitFor("updateNowButton"));
        QVERIFY(!find("gotItButton"));
        click(find("updateLaterButton"));
        QVERIFY(waitFor("gotItButton"));
        QCOMPARE(find("noticeTitle")->property("text").toString(), QString("Hello"));
        click(find("gotItButton"));
        QTRY_VERIFY(!hostDialog());
    }

    // A kill switch table left by an earlier run: the start-up host asks whether to remove it.
    void killSwitchLeftoverIsOffered() {
        QVERIFY(show(R"(Item { StartupDialogHost { objectName: "dialogHost"; anchors.fill: parent } })"));
        auto* settings =
            m_engine->singletonInstance<DesktopSettings*>(qmlTypeId("Corva", 1, 0, "DesktopSettings"));
        QVERIFY(settings);
        // Emitting the signal directly stands in for a leftover table found at start-up.
        emit settings->killSwitchLeftoverFound();
        QQuickItem* message = waitFor("dialogMessage");
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), AppTranslations::text("kill_switch_leftover"));
        QCOMPARE(find("dialogTitle")->property("text").toString(), QString("Kill switch"));
        QCOMPARE(find("yesButton")->property("text").toString(), QString("Remove"));
        QQuickItem* keep = find("noButton");
        // Centred once its text has been laid out.
        QTRY_VERIFY(keep->mapToScene(QPointF(0, keep->height())).y() < 780);
        click(keep);
        QTRY_VERIFY(!message->isVisible());
    }

    // A failed picture is not kept: the next build of it downloads again.
    void cachedImageRetriesAfterAFailure() {
        // The cached copy is removed first so the first load must go to the server.
        const QString url = m_standIn.baseUrl() + "/media/shot-3.png";
        QFile::remove(FileCache::appImages()._cacheDir() + "/" + FileCache::_fileName(url));
        // The server answers 404 for this path once, then serves the file.
        QVERIFY(m_standIn.misbehave("/media/shot-3.png", Json{{"status", 404}, {"times", 1}}));
        const QByteArray qml =
            "Item { CachedImage { objectName: \"picture\"; width: 40; height: 40; url: \"" + url.toUtf8() +
            "\" } }";
        QVERIFY(show(qml));
        QQuickItem* picture = find("picture");
        QTRY_VERIFY(picture->property("failed").toBool());
        QVERIFY(!FileCache::appImages().cachedFile(url));
        // Clearing the url and setting it again starts a new load of the same address.
        picture->setProperty("url", QString());
        picture->setProperty("url", url);
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QVERIFY(FileCache::appImages().cachedFile(url));
        // Exactly two requests: the failed one and the retry.
        QCOMPARE(m_standIn.requests("/media/shot-3.png").size(), size_t(2));
        // Addresses other than http(s) fail without a request.
        picture->setProperty("url", QString("file:///etc/hosts"));
        QTRY_VERIFY(picture->property("failed").toBool());
    }

    void galleryStartsAtItsIndex_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::newRow("third of three") << 3 << 2;
        QTest::newRow("single") << 1 << 0;
    }

    void galleryStartsAtItsIndex() {
        QFETCH(int, count);
        QFETCH(int, index);
        // The gallery singleton shows its pages through this host, which must be in the window.
        QVERIFY(show(R"(Item { GalleryHost { objectName: "galleryHost"; anchors.fill: parent } })"));
        QStringList urls;
        for (int i = 1; i <= count; ++i)
            urls << m_standIn.baseUrl() + QString("/media/shot-%1.png").arg(i);
        auto* gallery = m_engine->singletonInstance<Gallery*>(qmlTypeId("Corva", 1, 0, "Gallery"));
        gallery->open(urls, index);
        QQuickItem* pager = waitFor("galleryPager");
        QVERIFY(pager);
        QCOMPARE(pager->property("currentIndex").toInt(), index);
        QQuickItem* marks = find("pageMarks");
        QCOMPARE(marks->isVisible(), count > 1);
        if (count > 1) {
            const auto dots = marks->childItems();
            // The dot for the current page widens to 18 once its animation settles, while the
            // others stay 6 wide.
            QTRY_COMPARE(dots.at(index)->width(), 18.0);
            QCOMPARE(dots.at(0)->width(), 6.0);
        }
        click(find("galleryClose"));
        QTRY_VERIFY(!find("galleryPager"));
    }

    // Cache first, then the service; the built-in list when neither; bad replies keep what is shown.
    void appsTabLoadOrder_data() {
        // cached is the stored list before start, reply what the server returns ('standin' keeps
        // its own list, '500' a server error), shown the expected first name, and stored the
        // expected stored list afterwards.
        QTest::addColumn<QString>("cached");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("stored");
        const QString one = R"([{"name": "Cached"}])";
        QTest::newRow("service list") << ""
                                      << "standin" << QStringList{"Stand-in Browser"} << "standin";
        // A valid empty list replaces the cached one and shows the empty state.
        QTest::newRow("empty list") << one << "[]" << QStringList{} << "[]";
        QTest::newRow("object instead of a list, cached") << one << "{}" << QStringList{"Cached"} << one;
        // With nothing cached and a reply that is not a list, the built-in list of 12 is shown and
        // nothing is stored.
        QTest::newRow("object instead of a list, nothing cached") << ""
                                                                  << "{}" << QStringList{"Google"} << "";
        QTest::newRow("service down, cached") << one << "500" << QStringList{"Cached"} << one;
        QTest::newRow("only a name") << ""
                                     << R"([{"name": "Bare"}])" << QStringList{"Bare"}
                                     << R"([{"name": "Bare"}])";
    }

    void appsTabLoadOrder() {
        QFETCH(QString, cached);
        QFETCH(QString, reply);
        QFETCH(QStringList, shown);
        QFETCH(QString, stored);
        if (!cached.isEmpty())
            Pref::setRecommendAppsJson(cached);
        if (reply == "500")
            QVERIFY(m_standIn.misbehave("recommend-apps", Json{{"status", 500}}));
        else if (reply != "standin")
            QVERIFY(m_standIn.setRawData("recommend-apps", reply));
        QVERIFY(show("AppsScreen {}"));
        auto* list = m_root->property("appsList").value<AppsList*>();
        QVERIFY(list);
        // A cached list is known at once, before the service has replied.
        if (!cached.isEmpty())
            QVERIFY(list->known());
        QTRY_VERIFY(!list->loading() && list->known());
        const QVariantList apps = list->apps();
        if (shown.isEmpty()) {
            QVERIFY(apps.isEmpty());
            QVERIFY(waitFor("appsEmpty"));
        } else {
            QCOMPARE(apps.first().toMap().value("name").toString(), shown.first());
            QVERIFY(waitFor("appsHint"));
        }
        if (shown == QStringList{"Google"})
            QCOMPARE(apps.size(), 12);
        if (stored == "standin")
            QVERIFY(Pref::recommendAppsJson().value_or("").contains("Stand-in Browser"));
        else if (stored.isEmpty())
            QVERIFY(!Pref::recommendAppsJson());
        else
            QCOMPARE(Pref::recommendAppsJson().value_or(""), stored);
        // An app with only a name has no link to open: open fails, one notice carries the message,
        // and a placeholder replaces the missing logo.
        if (shown == QStringList{"Bare"}) {
            QSignalSpy notices(MyDialogs::instance(), &MyDialogs::notice);
            QVERIFY(!list->open(0));
            QCOMPARE(notices.size(), 1);
            QCOMPARE(notices.at(0).at(1).toString(), QString("Unable to open the link"));
            QVERIFY(waitFor("logoPlaceholder"));
        }
    }

    void appsTabTilesOpenTheirLinks() {
        QVERIFY(show("AppsScreen {}"));
        auto* list = m_root->property("appsList").value<AppsList*>();
        QTRY_VERIFY(!list->loading() && list->known());
        // Five screenshots show the first three.
        QCOMPARE(list->apps().first().toMap().value("screenshots").toStringList().size(), 3);
        QQuickItem* tile = waitFor("appTile0");
        QVERIFY(tile);
        QVERIFY(findVisualItem(tile, "screenshot2"));
        QVERIFY(!findVisualItem(tile, "screenshot3"));
        click(findVisualItem(tile, "getButton"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl("https://example.org/browser")});
        // A screenshot opens the gallery at its index.
        QVERIFY(show(R"(Item { AppsScreen { anchors.fill: parent } GalleryHost { anchors.fill: parent } })"));
        QQuickItem* shot = nullptr;
        QTRY_VERIFY((shot = find("screenshot1")) && shot->isVisible());
        click(shot);
        QQuickItem* pager = waitFor("galleryPager");
        QVERIFY(pager);
        QCOMPARE(pager->property("currentIndex").toInt(), 1);
    }

    void builtInListHasBrandGlyphs() {
        // The built-in list used when neither cache nor service supplies one has 12 apps.
        const QList<RecommendApp> apps = RecommendApp::builtIn();
        QCOMPARE(apps.size(), 12);
        int glyphs = 0;
        for (const RecommendApp& app : apps)
            glyphs += AppsList::brandGlyph(app.name).isEmpty() ? 0 : 1;
        QCOMPARE(glyphs, 11); // every brand but ChatGPT, which the icon package does not carry
    }
};

QTEST_MAIN(TestNoticeDialogs)
#include "tst_notice_dialogs.moc"
