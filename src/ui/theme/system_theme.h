#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The operating system's light or dark setting, which the splash and the consent dialog follow
// instead of the stored theme. Qt 6.4 offers only the application palette for this; newer Qt
// versions report the colour scheme. Screenshots and tests force a value.
class SystemTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    explicit SystemTheme(QObject* parent = nullptr);

    bool dark() const;

    // Overrides the system's answer in every instance (nothing: follow the system again). The
    // environment variable CORVAVPN_SYSTEM_DARK=1 or 0 forces it at start.
    static void force(std::optional<bool> dark);

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool systemIsDark();
};
