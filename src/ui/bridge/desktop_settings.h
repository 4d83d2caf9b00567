#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The desktop settings of the mine screen: start at login (the autostart entry itself), desktop
// notifications on or off (stored as "desktopNotifications") and the support report.
class DesktopSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY startAtLoginChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                   notificationsEnabledChanged)

public:
    using QObject::QObject;

    bool startAtLogin() const;
    // Writes or removes the entry for this program; on failure the switch stays as it was.
    void setStartAtLogin(bool enabled);
    bool notificationsEnabled() const;
    void setNotificationsEnabled(bool enabled);

    // Writes the support report into the user's documents folder; diagnosticsWritten tells where.
    Q_INVOKABLE void writeDiagnostics() { _writeDiagnostics(defaultDiagnosticsPath()); }
    QCoro::Task<> _writeDiagnostics(QString path);
    // "corvavpn-diagnostics-<date>-<time>.txt" in the documents (else home) folder.
    static QString defaultDiagnosticsPath();

signals:
    void startAtLoginChanged();
    void notificationsEnabledChanged();
    // `path` is empty when the report could not be written.
    void diagnosticsWritten(const QString& path);
};
