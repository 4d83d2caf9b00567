/*
 * Fills DeviceInfo from QSysInfo with the machine's unique id, the host name, the platform "macos"
 * and a three-part version.
 */
#include "macos_device_identity.h"

#include <QSysInfo>
#include <QVersionNumber>

DeviceInfo MacosDeviceIdentity::read() const {
    DeviceInfo info;
    info.machineId = QString::fromUtf8(QSysInfo::machineUniqueId());
    info.name = QSysInfo::machineHostName();
    info.platform = QStringLiteral("macos");
    // Missing version parts read as 0, so "14.2" is shown as "macOS 14.2.0".
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    info.osVersion = QStringLiteral("macOS %1.%2.%3")
                         .arg(version.majorVersion())
                         .arg(version.minorVersion())
                         .arg(version.microVersion());
    return info;
}
