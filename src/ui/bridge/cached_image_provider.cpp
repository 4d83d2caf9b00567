/*
 * Serves asynchronous image requests from the app_images file cache. Each request makes a response
 * object that moves itself to the main thread and schedules its own load. The load awaits the
 * cached file path, decodes it, and emits finished with either the image or an error text naming
 * the URL.
 */
#include "cached_image_provider.h"

#include "services/file_cache.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QImageReader>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QUrl>

namespace {

class CachedImageResponse : public QQuickImageResponse {
public:
    CachedImageResponse(QString url, QSize requestedSize)
        : m_url(std::move(url)), m_requestedSize(requestedSize) {
        // The image loader may ask from its own thread; the file cache lives on the main one.
        moveToThread(QCoreApplication::instance()->thread());
        // Queued, so load runs from the main thread's event loop after the constructor and the
        // thread move have both finished.
        QMetaObject::invokeMethod(
            this, [this] { load(); }, Qt::QueuedConnection);
    }

    QQuickTextureFactory* textureFactory() const override {
        // A failed load hands back no texture; the error string is what the image element sees.
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    QCoro::Task<> load() {
        // The response may be deleted while the cache lookup is pending. The guard lets load stop
        // without touching members, and the URL is copied first for the same reason.
        QPointer<CachedImageResponse> self(this);
        const QString url = m_url;
        const std::optional<QString> file = co_await FileCache::appImages().get(url);
        if (!self)
            co_return;
        if (file) {
            QImageReader reader(*file);
            reader.setAutoTransform(true);
            if (m_requestedSize.isValid() && reader.size().isValid())
                reader.setScaledSize(reader.size().scaled(m_requestedSize, Qt::KeepAspectRatioByExpanding));
            m_image = reader.read();
        }
        // Both a missing file and a decode failure end here with an error text.
        if (m_image.isNull())
            m_error = QStringLiteral("图片下载失败: ") + url;
        emit finished();
    }

    QString m_url;
    QSize m_requestedSize;
    QImage m_image;
    QString m_error;
};

} // namespace

QQuickImageResponse* CachedImageProvider::requestImageResponse(const QString& id,
                                                               const QSize& requestedSize) {
    return new CachedImageResponse(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize);
}
