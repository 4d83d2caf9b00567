#pragma once

#include "models/app_update.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Shows the update dialog and completes when it closes: true for "later", false for "update now",
// nothing when it was dismissed.
using UpdatePrompt =
    std::function<QCoro::Task<std::optional<bool>>(const AppUpdate& offer, const QString& currentVersion)>;

// The once-per-run update check and the version comparison behind it.
class UpdateService {
public:
    // Once per run: fetches the offer and, when it is newer and not skipped today, prompts.
    static QCoro::Task<> checkAndPrompt(UpdatePrompt prompt);
    static QCoro::Task<std::optional<AppUpdate>> _fetch();

    // Whether `remote` ("1.4.2" or "1.4.2+37") is newer than the running `local` version and build.
    static bool isNewer(const QString& remote, const QString& local, const QString& localBuild);
    // Compares the first four components; missing ones count as 0.
    static int _compare(const QList<qint64>& a, const QList<qint64>& b);
    // The dot-separated numbers of `text`; an unreadable piece counts as 0.
    static QList<qint64> _numbers(const QString& text);

    static void resetForTests() { s_checkStarted = false; }

private:
    static inline bool s_checkStarted = false;
};
