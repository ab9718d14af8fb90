#pragma once
// The process-wide device every renderer object creates its resources on. The application window
// sets it each time it creates its device objects; null while there is no device.
#include "platform/gfx/Device.h"

namespace brisko {

gfx::Device* GetD3DDevice();
void SetD3DDevice(gfx::Device* device);

}  // namespace brisko
