#pragma once
// The interface a single udev device gives, shared by the listing and the monitor.
#include <libudev.h>

#include "platform/devices/DeviceInterfaces.h"

namespace devices {

// False for a device the listings leave out or that has no interface path.
bool DescribeUdevDevice(udev_device* device, DeviceInterface* out);

}  // namespace devices
