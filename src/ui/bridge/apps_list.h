#pragma once

#include "services/recommended_apps.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The apps tab's list in QML: unknown at first, then the cached, fetched or built-in records.
class AppsList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool known READ known NOTIFY appsChanged)
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit AppsList(QObject* parent = nullptr);

    bool known() const { return m_source.apps().has_value(); }
    QVariantList apps() const { return m_apps; }
    bool loading() const { return m_loading; }

    // The cached list at once, then the service's list (pull-to-refresh calls it again).
    Q_INVOKABLE void load();
    // Opens the app's page; a missing link or one that cannot be opened shows "open_failed".
    Q_INVOKABLE bool open(int index);

    // A brand glyph for a built-in entry ("qrc:/brands/<slug>.svg"), or empty text.
    static QString brandGlyph(const QString& name);
    static QVariantMap toVariant(const RecommendApp& app);

signals:
    void appsChanged();
    void loadingChanged();

private:
    QCoro::Task<> runLoad();

    RecommendedApps m_source;
    QVariantList m_apps;
    bool m_loading = false;
};
