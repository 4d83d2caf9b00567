#pragma once

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Opens the full-screen picture gallery over the window (its host builds it on first use).
class Gallery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Shows `urls` starting at `index`; `from` is the thumbnail's rectangle in the window, from
    // which the picture grows into its page (empty: no growth, only the fade).
    Q_INVOKABLE void open(const QStringList& urls, int index, const QRectF& from = {});
    // The shared tag of a picture and its thumbnail: "gallery_", the index, "_", the URL.
    Q_INVOKABLE static QString heroTag(const QString& url, int index);

signals:
    void openRequested(const QStringList& urls, int index, const QRectF& from);
};
