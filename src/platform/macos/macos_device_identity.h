#pragma once

#include "helpers/device_info.h"

// macOS: the system's hardware UUID (through QSysInfo), the computer name and "macOS x.y.z".
class MacosDeviceIdentity : public DeviceIdentity {
public:
    DeviceInfo read() const override;
};
