/*
 * Fills DeviceInfo from QSysInfo: the unique machine id decoded as UTF-8, the host name, the
 * platform "linux" and the distribution's pretty name.
 */
#include "linux_device_identity.h"

#include <QSysInfo>

DeviceInfo LinuxDeviceIdentity::read() const {
    DeviceInfo info;
    info.machineId = QString::fromUtf8(QSysInfo::machineUniqueId());
    info.name = QSysInfo::machineHostName();
    info.platform = QStringLiteral("linux");
    info.osVersion = QSysInfo::prettyProductName();
    return info;
}
