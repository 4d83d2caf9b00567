#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// Downloaded files kept on disk, one directory per cache below the application-support directory.
// A file's name comes from its URL alone; downloads write a ".part" file and rename it when done;
// simultaneous downloads of one URL share one transfer.
class FileCache {
public:
    explicit FileCache(QString dirName) : m_dirName(std::move(dirName)) {}

    // Largest file a cache keeps; a longer body is abandoned and leaves nothing.
    static constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;

    static FileCache& popupVideos();
    static FileCache& appImages();

    // The finished file of `url` (at least one byte), or nothing.
    std::optional<QString> cachedFile(const QString& url);
    // Makes sure `url` is cached; completes when the attempt is over, whatever its outcome.
    QCoro::Task<> download(QString url);
    // The cached file, downloading it first when needed.
    QCoro::Task<std::optional<QString>> get(QString url);
    // Deletes every file that belongs to none of `keepUrls` (".part" files of wanted URLs stay).
    void prune(const QStringList& keepUrls);

    // Only http and https addresses are fetched; anything else (files, resources, data) is refused.
    static bool isFetchable(const QString& url);
    // MD5 of the URL plus the path's extension when it is at most 5 characters, dot included.
    static QString _fileName(const QString& url);
    QString _cacheDir();

private:
    QCoro::Task<> _download(QString url);

    QString m_dirName;
    std::optional<QString> m_dir;
    // One finished-signal per running download, shared by every caller.
    class Transfer;
    QHash<QString, QPointer<Transfer>> m_inFlight;
};
