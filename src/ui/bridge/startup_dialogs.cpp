/*
 * Turns the start-up update offer and popup notices into QVariantMaps for QML, and lets C++
 * coroutines await their closing. Each awaiter sets busy, emits the request signal and suspends on
 * the matching finished signal. QML raises that signal through noticeClosed or updateClosed. One
 * process-wide instance serves both C++ callers (instance) and the QML engine (create).
 */
#include "startup_dialogs.h"

#include <QCoroSignal>
#include <QQmlEngine>

StartupDialogs::StartupDialogs(QObject* parent) : QObject(parent) {}

StartupDialogs* StartupDialogs::instance() {
    // Created on first use, with no parent, and never deleted.
    static StartupDialogs* dialogs = new StartupDialogs;
    return dialogs;
}

StartupDialogs* StartupDialogs::create(QQmlEngine*, QJSEngine*) {
    // C++ ownership stops the QML engine from deleting the shared instance that C++ callers still
    // hold.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QString StartupDialogs::layoutOf(const PopupNotice& notice) {
    if (notice.sideBySide())
        return QStringLiteral("side");
    if (notice.wrapAround())
        return QStringLiteral("wrap");
    return QStringLiteral("top");
}

QVariantMap StartupDialogs::noticeData(const PopupNotice& notice) {
    return {
        {QStringLiteral("key"), notice.key()},
        {QStringLiteral("title"), notice.displayTitle()},
        {QStringLiteral("content"), notice.displayContent()},
        {QStringLiteral("video"), notice.video.value_or(QString())},
        {QStringLiteral("layout"), layoutOf(notice)},
    };
}

QVariantMap StartupDialogs::offerData(const AppUpdate& offer, const QString& currentVersion) {
    QStringList notes;
    // Lines are trimmed and blank ones dropped, so "a\n\n  b " gives ["a", "b"].
    for (const QString& line : offer.notes.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            notes.append(trimmed);
    }
    // Only the part before the first '+' is shown, so "2.1.0+45" shows as "2.1.0".
    return {
        {QStringLiteral("currentVersion"), currentVersion},
        {QStringLiteral("version"), offer.version.section(u'+', 0, 0)},
        {QStringLiteral("downloadUrl"), offer.downloadUrl},
        {QStringLiteral("notes"), notes},
        {QStringLiteral("force"), offer.force},
    };
}

UpdatePrompt StartupDialogs::updatePrompt() {
    return [this](const AppUpdate& offer, const QString& currentVersion) -> QCoro::Task<std::optional<bool>> {
        const QVariantMap data = offerData(offer, currentVersion);
        m_busy = true;
        emit updateRequested(data);
        // Suspends until QML calls updateClosed, which passes its result on through
        // updateFinished.
        const QVariant result = co_await qCoro(this, &StartupDialogs::updateFinished);
        m_busy = false;
        // Undefined or null, the dismissed case, becomes nullopt. Any other value is read as a
        // bool.
        if (!result.isValid() || result.isNull())
            co_return std::nullopt;
        co_return result.toBool();
    };
}

NoticePresenter StartupDialogs::noticePresenter() {
    return [this](const PopupNotice& notice) -> QCoro::Task<> {
        const QVariantMap data = noticeData(notice);
        m_busy = true;
        emit noticeRequested(data);
        co_await qCoro(this, &StartupDialogs::noticeFinished);
        m_busy = false;
    };
}

void StartupDialogs::noticeClosed() {
    emit noticeFinished();
}

void StartupDialogs::updateClosed(const QVariant& result) {
    emit updateFinished(result);
}
