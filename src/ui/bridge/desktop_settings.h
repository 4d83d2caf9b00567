#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The desktop settings of the mine screen: start at login (the autostart entry itself), desktop
// notifications on or off (stored as "desktopNotifications"), the kill switch (stored as
// "killSwitch"; turning it off also removes its firewall table) and the support report.
class DesktopSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY startAtLoginChanged)
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY
                   notificationsEnabledChanged)
    Q_PROPERTY(bool killSwitch READ killSwitch WRITE setKillSwitch NOTIFY killSwitchChanged)

public:
    using QObject::QObject;

    bool startAtLogin() const;
    // Writes or removes the entry for this program; on failure the switch stays as it was.
    void setStartAtLogin(bool enabled);
    bool notificationsEnabled() const;
    void setNotificationsEnabled(bool enabled);
    bool killSwitch() const;
    void setKillSwitch(bool enabled);
    QCoro::Task<> _setKillSwitch(bool enabled);

    // Asks the launcher whether the kill switch's table is there while no tunnel runs (left by a
    // program that ended without a disconnect); killSwitchLeftoverFound tells when it is.
    Q_INVOKABLE void checkKillSwitchLeftover() { _checkKillSwitchLeftover(); }
    QCoro::Task<> _checkKillSwitchLeftover();
    // Removes the table; a notice says whether it went.
    Q_INVOKABLE void removeKillSwitchLeftover() { _removeKillSwitchLeftover(); }
    QCoro::Task<> _removeKillSwitchLeftover();

    // Writes the support report into the user's documents folder; diagnosticsWritten tells where.
    Q_INVOKABLE void writeDiagnostics() { _writeDiagnostics(defaultDiagnosticsPath()); }
    QCoro::Task<> _writeDiagnostics(QString path);
    // "corvavpn-diagnostics-<date>-<time>.txt" in the documents (else home) folder.
    static QString defaultDiagnosticsPath();

signals:
    void startAtLoginChanged();
    void notificationsEnabledChanged();
    void killSwitchChanged();
    void killSwitchLeftoverFound();
    // `path` is empty when the report could not be written.
    void diagnosticsWritten(const QString& path);
};
