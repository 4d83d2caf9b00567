#pragma once

#include "models/psiphon_config.h"
#include "models/vpn.h"
#include "services/vpn/vpn_backend.h"

#include <QObject>
#include <QString>

// The upper row of the home screen's connection panel: where the tunnel leads. Texts are in the
// current language.
struct ConnectionPanel {
    Q_GADGET
    Q_PROPERTY(QString flagCode MEMBER flagCode)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(bool changeable MEMBER changeable)

public:
    // Which of the four forms: a catalogue server, none chosen yet, a chosen Psiphon region, or
    // Psiphon's automatic choice.
    enum class Form { server, noServer, psiphonRegion, psiphonAutomatic };

    Form form = Form::noServer;
    // The leading flag's code; empty for the blue icon disc.
    QString flagCode;
    QString title;
    QString subtitle;
    // The change pill, and a tap that opens the Locations tab.
    bool changeable = true;

    static ConnectionPanel of(VpnMode mode, const Vpn& server, const PsiphonConfig& config,
                              const QString& psiphonRegion);

    bool operator==(const ConnectionPanel&) const = default;
};

// The line under the elapsed time while a connection is under way; "" leaves it out.
QString regionLabel(VpnMode mode, const Vpn& server, const PsiphonConfig& config,
                    const QString& psiphonRegion);
