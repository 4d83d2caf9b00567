#pragma once

#include <QQuickItem>
#include <QString>

// The first item named `name` at or below `root` in the visual tree (not the object tree: list
// delegates and loaded items have no object parent); null when there is none.
inline QQuickItem* findVisualItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findVisualItem(child, name))
            return found;
    }
    return nullptr;
}
