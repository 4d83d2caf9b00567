#pragma once

#include "models/recommend_app.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

// The list of the apps tab: the cached reply at once, then the service's list, else the built-in one.
class RecommendedApps : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Nothing while not yet known.
    const std::optional<QList<RecommendApp>>& apps() const { return m_apps; }

    // Shows the cached list if nothing is shown, then fetches; on failure keeps what is shown or
    // falls back to the built-in list.
    QCoro::Task<> _load();
    // Nothing for empty text, text that is not a JSON list, or an element that is not an object.
    static std::optional<QList<RecommendApp>> _parse(const QString& text);

signals:
    void changed();

private:
    std::optional<QList<RecommendApp>> m_apps;
};
