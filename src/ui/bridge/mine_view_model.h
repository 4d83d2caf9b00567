#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the mine screen shows, read from the store; `contentChanged` follows every write of
// "userData", "totalConnectionTime", "totalDataUsage", "vpn" or "settingsModel", so the page
// rebuilds as a whole. Also the screen's actions that reach the system (links, sharing,
// password-free connecting).
class MineViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY contentChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY contentChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY contentChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY contentChanged)
    Q_PROPERTY(QString userImage READ userImage NOTIFY contentChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY contentChanged)
    Q_PROPERTY(QString bytesText READ bytesText NOTIFY contentChanged)
    Q_PROPERTY(QString serverCode READ serverCode NOTIFY contentChanged)
    Q_PROPERTY(QString customerServiceUrl READ customerServiceUrl NOTIFY contentChanged)
    Q_PROPERTY(QString shareText READ shareText NOTIFY contentChanged)
    Q_PROPERTY(QString termsUrl READ termsUrl NOTIFY contentChanged)
    Q_PROPERTY(QVariantList contactOptions READ contactOptions NOTIFY contentChanged)
    Q_PROPERTY(int revision READ revision NOTIFY contentChanged)

public:
    explicit MineViewModel(QObject* parent = nullptr);

    bool signedIn() const;
    QString userId() const;
    QString userName() const;
    QString userEmail() const;
    QString userImage() const;
    QString durationText() const;
    QString bytesText() const;
    // The selected server's region code in capitals; "" without one.
    QString serverCode() const;
    QString customerServiceUrl() const;
    QString shareText() const;
    QString termsUrl() const;
    // [{label, icon, url}] for the contact sheet.
    QVariantList contactOptions() const;
    int revision() const { return m_revision; }

    // Opens an address from the service with the system, when its scheme is allowed.
    Q_INVOKABLE bool openUrl(const QString& address) const;
    // The system share sheet where there is one; false when the screen must show its own.
    Q_INVOKABLE bool shareWithSystem(const QString& text) const;
    Q_INVOKABLE void copyText(const QString& text) const;
    Q_INVOKABLE QString shareMailUrl(const QString& text) const;
    // The chat page's rule: web pages (and addresses that do not parse) stay in the view; any
    // other scheme goes to the URL opener instead.
    Q_INVOKABLE static bool opensInView(const QUrl& url);
    // A link of a web page, handed to the URL opener.
    Q_INVOKABLE static bool openLink(const QUrl& url);
    // Installs the root-owned OpenVPN for password-free connecting; shows its own notices.
    Q_INVOKABLE void enablePasswordless() const;

    // This installation's device, as the device report names it: "name - id".
    Q_INVOKABLE static QString deviceText();

    // Texts of the totals, for tests.
    Q_INVOKABLE static QString formatDuration(qint64 seconds);
    Q_INVOKABLE static QString formatBytes(qint64 bytes);

signals:
    void contentChanged();

private:
    void onStoreChanged(const QString& key);
    int m_revision = 0;
};
