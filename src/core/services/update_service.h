#pragma once

#include <QList>
#include <QString>

// The once-per-run update check and the version comparison behind it.
class UpdateService {
public:
    // Whether `remote` ("1.4.2" or "1.4.2+37") is newer than the running `local` version and build.
    static bool isNewer(const QString& remote, const QString& local, const QString& localBuild);
    // Compares the first four components; missing ones count as 0.
    static int _compare(const QList<qint64>& a, const QList<qint64>& b);
    // The dot-separated numbers of `text`; an unreadable piece counts as 0.
    static QList<qint64> _numbers(const QString& text);
};
