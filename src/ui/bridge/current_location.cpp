/*
 * Describes where the tunnel leads for the home screen. ConnectionPanel::of picks one of four
 * panel forms, and regionLabel gives the line shown while a connection is under way. In China mode
 * only the Psiphon region matters and the server is ignored. Otherwise the server's country names
 * decide.
 */
#include "current_location.h"

#include "helpers/country.h"
#include "helpers/translations.h"
#include "hot_regions.h"

namespace {

QString text(const char* key) {
    return AppTranslations::text(QLatin1String(key));
}

} // namespace

ConnectionPanel ConnectionPanel::of(VpnMode mode, const Vpn& server, const PsiphonConfig& config,
                                    const QString& psiphonRegion) {
    ConnectionPanel panel;
    if (mode == VpnMode::china) {
        // The destination follows Psiphon here, so the panel offers no change pill.
        panel.changeable = false;
        panel.subtitle = text("mode_china");
        if (psiphonRegion.isEmpty()) {
            panel.form = Form::psiphonAutomatic;
            panel.title = text("mode_auto_region");
        } else {
            panel.form = Form::psiphonRegion;
            panel.flagCode = psiphonRegion;
            panel.title = psiphonRegionName(config, psiphonRegion);
        }
        return panel;
    }
    // Empty country names are taken to mean no server has been chosen.
    if (server.countryNames.isEmpty()) {
        panel.form = Form::noServer;
        panel.title = text("select_location");
        panel.subtitle = text("fastest_server");
    } else {
        panel.form = Form::server;
        panel.flagCode = server.countryCode;
        panel.title = server.countryNames;
        panel.subtitle = text("ip") + QStringLiteral(": ") + server.serverIp;
    }
    return panel;
}

QString regionLabel(VpnMode mode, const Vpn& server, const PsiphonConfig& config,
                    const QString& psiphonRegion) {
    // International mode with no server yields an empty label, which hides the line.
    if (mode == VpnMode::international)
        return server.countryNames.isEmpty() ? QString()
                                             : countryDisplayName(server.countryCode, server.countryNames);
    if (psiphonRegion.isEmpty())
        return text("mode_auto_region");
    // A region missing from the configuration falls back to a display name built from its code
    // alone.
    for (const PsiphonCountry& region : config.servers) {
        if (region.country == psiphonRegion)
            return region.countryName;
    }
    return countryDisplayName(psiphonRegion, psiphonRegion);
}
