#pragma once

#include <QQuickAsyncImageProvider>

// Pictures through the "app_images" file cache, as "image://cached/<percent-encoded URL>": the
// cached file when present, else downloaded once. A failed load is not kept by the image cache,
// so the next build of that picture tries again.
class CachedImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char* id = "cached";

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};
