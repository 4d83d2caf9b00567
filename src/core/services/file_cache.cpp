/*
 * Keeps downloaded files on disk, one directory per cache, and names each file by a hash of its
 * URL, so a lookup needs no index. get first looks for a finished file and otherwise goes through
 * download. download lets only one transfer per URL run; later callers wait on that transfer's
 * finished signal. _download streams the body into a ".part" file and renames it to the final name
 * only when the whole reply succeeded. prune deletes files whose names match none of the wanted
 * URLs, but keeps their partial downloads.
 */
#include "file_cache.h"

#include "helpers/config.h"
#include "helpers/signal_wait.h"
#include "services/http_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// Exists only to carry the finished signal that later callers of download wait on. It lives while
// the first caller's _download runs.
class FileCache::Transfer : public QObject {
    Q_OBJECT
signals:
    void finished();
};

// Each cache is built on the first call and lives until exit; both sit side by side under the data
// directory.
FileCache& FileCache::popupVideos() {
    static FileCache cache(QStringLiteral("popup_videos"));
    return cache;
}

FileCache& FileCache::appImages() {
    static FileCache cache(QStringLiteral("app_images"));
    return cache;
}

QString FileCache::_fileName(const QString& url) {
    QString name =
        QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
    const QUrl parsed(url);
    const QString path = parsed.isValid() ? parsed.path() : QString();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && path.size() - dot <= 5)
        name += path.mid(dot);
    return name;
}

bool FileCache::isFetchable(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

QString FileCache::_cacheDir() {
    // The path is computed and the directory created once per cache; later calls return the stored
    // path without checking the disk.
    if (!m_dir) {
        const QString dir = Config::value(Setting::DataDirectory) + QLatin1Char('/') + m_dirName;
        QDir().mkpath(dir);
        m_dir = dir;
    }
    return *m_dir;
}

std::optional<QString> FileCache::cachedFile(const QString& url) {
    const QFileInfo file(_cacheDir() + QLatin1Char('/') + _fileName(url));
    // A zero-byte file counts as not cached, so it leads to a fresh download.
    if (file.isFile() && file.size() >= 1)
        return file.filePath();
    return std::nullopt;
}

QCoro::Task<> FileCache::download(QString url) {
    // A transfer of this URL is already running: wait for its finished signal instead of sending a
    // second request.
    if (QPointer<Transfer> running = m_inFlight.value(url)) {
        co_await waitForSignal(running.data(), &Transfer::finished);
        co_return;
    }
    auto* transfer = new Transfer();
    // Registered before the first co_await, so a caller arriving during the download finds it.
    m_inFlight.insert(url, transfer);
    co_await _download(url);
    // Removed before the signal, so waiters that resume find no entry; deleteLater lets the object
    // outlive the signal's delivery.
    m_inFlight.remove(url);
    emit transfer->finished();
    transfer->deleteLater();
}

QCoro::Task<std::optional<QString>> FileCache::get(QString url) {
    if (auto file = cachedFile(url))
        co_return file;
    // download completes whatever the outcome, so the disk is checked again; nothing means the
    // attempt failed.
    co_await download(url);
    co_return cachedFile(url);
}

QCoro::Task<> FileCache::_download(QString url) {
    // download can be called without get (the popup videos are), so an already cached file is not
    // fetched twice.
    if (cachedFile(url))
        co_return;
    if (!isFetchable(url)) {
        qWarning("File cache: refusing to fetch a non-http(s) address");
        co_return;
    }
    const QString target = _cacheDir() + QLatin1Char('/') + _fileName(url);
    const QString partial = target + QStringLiteral(".part");

    QNetworkReply* rawReply = HttpClient::manager()->get(QNetworkRequest(QUrl(url)));
    // The manager deletes its replies when it goes (at exit): then there is nothing left to end.
    const QPointer<QNetworkReply> reply(rawReply);
    // Runs on every exit. Disconnecting detaches drain, which refers to this frame's writeFailed.
    // Aborting ends a transfer that was given up.
    const auto release = qScopeGuard([reply] {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    });
    // The response must begin within 20 s; the body that follows has no limit.
    if (!rawReply->isFinished()) {
        const SignalWaitEnd end =
            co_await waitForAnySignal(rawReply, 20s, &QNetworkReply::readyRead, &QNetworkReply::finished);
        // Gives up when the reply object is gone, or when 20 s passed and the reply has not
        // finished. A timeout whose reply did finish goes on.
        if (end == SignalWaitEnd::senderGone || (end == SignalWaitEnd::timedOut && !rawReply->isFinished()))
            co_return;
    }
    // Any other status, including 0 when no HTTP reply arrived, leaves nothing on disk.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return;
    // A body announced as too large is refused before writing. A missing header reads as 0, so
    // only the streaming check below applies.
    if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxFileBytes)
        co_return;

    // Stream the body to disk as it arrives.
    auto file = std::make_shared<QFile>(partial);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return;
    bool writeFailed = false;
    // Reads everything buffered so far. After a failure, further chunks are read and dropped.
    // Example: 255 MiB written plus a 2 MiB chunk exceeds 256 MiB, so the reply is aborted.
    auto drain = [file, raw = rawReply, &writeFailed] {
        const QByteArray chunk = raw->readAll();
        if (writeFailed || chunk.isEmpty())
            return;
        if (file->size() + chunk.size() > maxFileBytes) {
            writeFailed = true;
            raw->abort();
        } else if (file->write(chunk) != chunk.size()) {
            writeFailed = true;
        }
    };
    QObject::connect(rawReply, &QNetworkReply::readyRead, rawReply, drain);
    // Picks up data that arrived before the connection, including what ended the wait above.
    drain();
    if (!rawReply->isFinished() &&
        co_await waitForSignal(rawReply, &QNetworkReply::finished) == SignalWaitEnd::senderGone) {
        file->close();
        QFile::remove(partial);
        co_return;
    }
    // Collects bytes delivered together with finished.
    drain();
    file->close();
    reply->disconnect();

    if (writeFailed || reply->error() != QNetworkReply::NoError) {
        QFile::remove(partial);
        co_return;
    }
    // QFile::rename does not replace an existing file, so the old one goes first.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        QFile::remove(partial);
}

void FileCache::prune(const QStringList& keepUrls) {
    QSet<QString> keep;
    for (const QString& url : keepUrls)
        keep.insert(_fileName(url));
    const QDir dir(_cacheDir());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (keep.contains(name))
            continue;
        // "x.mp4.part" stays when "x.mp4" is wanted, so a running download is not cut from under
        // it.
        if (name.endsWith(QLatin1String(".part")) && keep.contains(name.chopped(5)))
            continue;
        // Stops at the first file that cannot be deleted and leaves the rest.
        if (!QFile::remove(entry.filePath()))
            return;
    }
}

#include "file_cache.moc"
