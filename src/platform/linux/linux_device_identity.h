#pragma once

#include "helpers/device_info.h"

// Linux: the machine id (/etc/machine-id through QSysInfo), the host name and the distribution's
// pretty name.
class LinuxDeviceIdentity : public DeviceIdentity {
public:
    DeviceInfo read() const override;
};
