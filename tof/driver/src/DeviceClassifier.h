#pragma once
// Which back-end a notified device belongs to, from its interface path and the device tables.
#include <cstdint>

#include "ManagerMessage.h"

namespace celdra {

enum class NotifiedClass { kCapture, kUsbDevice };

// Fills a device-event message; false when no table knows the device and it is ignored.
// Capture-class arrivals read the revision from the present interface with this path.
bool ClassifyDeviceChange(bool arrival, NotifiedClass cls, const char* path, ManagerMessage* out);

}  // namespace celdra
