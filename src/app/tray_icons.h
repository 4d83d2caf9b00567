#pragma once

#include "helpers/tray_look.h"

#include <QIcon>

// The tray's three icons, drawn from the program's logo: grey while disconnected, with an amber
// badge while connecting and in colour with a green badge while connected.
namespace TrayIcons {
QIcon icon(TrayLook::Icon kind);
QImage image(TrayLook::Icon kind, int size);
} // namespace TrayIcons
