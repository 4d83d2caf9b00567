#pragma once

#include <QByteArray>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

// Creates the item that `qml` describes, fills `window` with it and shows the window; null (with
// the component's errors on the console) when the item cannot be made or the window is not shown.
// The window owns the item.
inline QQuickItem* showInWindow(QQmlEngine& engine, QQuickWindow& window, const QByteArray& qml,
                                const QUrl& base = QUrl()) {
    QQmlComponent component(&engine);
    component.setData(qml, base);
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParentItem(window.contentItem());
    // Also owned by the window: it goes with the window (a visual parent alone does not delete it).
    item->setParent(window.contentItem());
    item->setSize(window.size());
    window.show();
    return QTest::qWaitForWindowExposed(&window, 5000) ? item : nullptr;
}
