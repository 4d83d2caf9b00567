/*
 * Resolves a notice video address into a playable source whenever url changes. It consults the
 * popup-video cache and starts a download on a miss.
 */
#include "video_source.h"

#include "services/file_cache.h"

void VideoSource::setUrl(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    // All outputs are reset first, so a refused address leaves an empty source.
    m_cached = false;
    m_refused = false;
    m_source = QUrl();
    FileCache& cache = FileCache::popupVideos();
    if (!FileCache::isFetchable(url)) {
        qWarning("Notice video: refusing a non-http(s) address");
        m_refused = true;
    } else if (const auto file = cache.cachedFile(url)) {
        m_source = QUrl::fromLocalFile(*file);
        m_cached = true;
    } else {
        m_source = QUrl(url);
        cache.download(url);
    }
    emit sourceChanged();
}
