#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Where a notice video plays from: the cached file when the video cache has it, else the address
// itself (streamed) while the cache downloads it for the next showing. Addresses that are not
// http(s) are refused.
class VideoSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool cached READ cached NOTIFY sourceChanged)
    Q_PROPERTY(bool refused READ refused NOTIFY sourceChanged)

public:
    using QObject::QObject;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QUrl source() const { return m_source; }
    bool cached() const { return m_cached; }
    bool refused() const { return m_refused; }

signals:
    void urlChanged();
    void sourceChanged();

private:
    QString m_url;
    QUrl m_source;
    bool m_cached = false;
    bool m_refused = false;
};
