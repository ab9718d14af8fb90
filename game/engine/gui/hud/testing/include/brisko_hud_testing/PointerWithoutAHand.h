#pragma once
// The webcam hand pointer of a player who does not point, for the menu tests that list it after the
// mouse as the game does: always active, it moves nothing.
#include "core/CObjectRegistry.h"
#include "hud/CHudCursor.h"
#include "hud/CHudPointingDevice.h"

namespace brisko::test {

class PointerWithoutAHand : public CHudPointingDevice {
public:
    bool IsActive() override { return true; }
    void Update(float) override {}

    // Made as itself (the base class's factory would make a plain pointing device), live,
    // initialised and driving the cursor; the caller uninitialises it.
    static PointerWithoutAHand* Create(CHudCursor* cursor) {
        auto* pointer = new PointerWithoutAHand();
        CObjectRegistry::Get()->AddLiveObject(pointer);
        pointer->Initialize();
        pointer->StoreCursor(cursor);
        return pointer;
    }
};

}  // namespace brisko::test
