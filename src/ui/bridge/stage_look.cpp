/*
 * Maps a VPN stage string to the texts and colours of the home screen. Translations are looked up
 * on every call, so a language change shows at the next call.
 */
#include "stage_look.h"

#include "helpers/translations.h"
#include "services/vpn/vpn_backend.h"

StageLook StageLook::of(const QString& stage, const Palette& palette) {
    StageLook look;
    look.down = stage == VpnStage::disconnected;
    look.up = stage == VpnStage::connected;
    // Disconnected returns early with the connect texts and brand gold. Every other stage takes
    // the disconnect path below.
    if (look.down) {
        look.pillText = AppTranslations::text(QStringLiteral("not_connected"));
        look.stageColor = palette.textSecondary;
        look.buttonColor = QColor::fromRgba(kBrandGold);
        look.mapColor = palette.accent;
        look.buttonLabel = AppTranslations::text(QStringLiteral("connect"));
        look.hint = AppTranslations::text(QStringLiteral("tap_to_connect"));
        return look;
    }
    // The copy is needed because replace changes its string in place. For example, "a_b" shows as
    // "A B".
    look.pillText = look.up ? AppTranslations::text(QStringLiteral("connected"))
                            : QString(stage).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
    // In-progress stages use the warning colour for the stage, the button and the map alike.
    look.stageColor = look.up ? palette.success : palette.warning;
    look.buttonColor = look.stageColor;
    look.mapColor = look.stageColor;
    look.buttonLabel = AppTranslations::text(QStringLiteral("disconnect"));
    look.hint = AppTranslations::text(QStringLiteral("tap_to_disconnect"));
    look.showsRegionLine = true;
    return look;
}
