#pragma once
// The mouse board creates its pointing device by class name; the tests have it create this
// stand-in of the tracking library's remote pointer, registered under its own name.
#include "core/ClassMacros.h"
#include "hud/CHudPointingDevice.h"

namespace brisko::test {

class CRemotePointerDouble : public CHudPointingDevice {
    BRISKO_REFLECTED_CLASS(CRemotePointerDouble, CHudPointingDevice)
public:
    CRemotePointerDouble() { BRISKO_CONSTRUCT_CLASS(); }
};

// Registers the double and names it as the mouse board's device class.
void RegisterRemotePointerDouble();

}  // namespace brisko::test
