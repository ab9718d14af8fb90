#pragma once
// The mouse board creates the depth camera's remote pointer by class name; until the tracking
// bridge provides that class, the tests register a pointing device of that name.
#include "core/ClassMacros.h"
#include "hud/CHudPointingDevice.h"

namespace brisko::test {

class CUlvoRemotePointingDevice : public CHudPointingDevice {
    BRISKO_REFLECTED_CLASS(CUlvoRemotePointingDevice, CHudPointingDevice)
public:
    CUlvoRemotePointingDevice() { BRISKO_CONSTRUCT_CLASS(); }
};

void RegisterRemotePointerDouble();

}  // namespace brisko::test
