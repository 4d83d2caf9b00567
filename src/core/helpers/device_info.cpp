/*
 * Builds the device description straight from QSysInfo: machine id, host name, a platform tag and
 * an OS version text, with the platform branch chosen at compile time.
 */
#include "device_info.h"

#include <QSysInfo>
#include <QVersionNumber>

DeviceInfo DeviceInfo::current() {
    DeviceInfo info;
    info.machineId = QString::fromUtf8(QSysInfo::machineUniqueId());
    info.name = QSysInfo::machineHostName();
#ifdef Q_OS_MACOS
    info.platform = QStringLiteral("macos");
    const QVersionNumber version = QVersionNumber::fromString(QSysInfo::productVersion());
    // Rebuilt from the parsed version so it always has three parts: "14.5" becomes "macOS 14.5.0".
    info.osVersion = QStringLiteral("macOS %1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion());
#else
    info.platform = QSysInfo::productType() == QLatin1String("windows") ? QStringLiteral("windows")
                                                                          : QStringLiteral("linux");
    info.osVersion = QSysInfo::prettyProductName();
#endif
    return info;
}
