/*
 * Turns the platform mouse into HUD click, press, release and move events and places the HUD
 * cursor. While a window has the focus, Update samples the position and button 0 and compares them
 * with the state kept from the previous call. A moved pointer is mapped into the cursor's parent
 * rectangle or, failing that, the window's client area. The cursor's own Update runs with or
 * without focus.
 */
#include "hud/CMousePointingDevice.h"

#include <algorithm>

#include "app/CCursor.h"
#include "app/CPlatformMouse.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/HudMath.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMousePointingDevice, CHudPointingDevice, false)

void CMousePointingDevice::RegisterProperties(CClassInfo* ci) {
    using C = CMousePointingDevice;
    RegisterValueProperty<float, C>(ci, "MouseDeviceClickDelay", &C::GetMouseDeviceClickDelay, nullptr,
                                    &C::SetMouseDeviceClickDelay, 0.5f);
}

namespace {

// The pointer coordinate relative to the reference rectangle, clamped to it, then scaled by the
// multiplier about the rectangle's centre.
int32_t Place(float pointer, int32_t low, int32_t high, float multiplier) {
    // With low 100, high 300, pointer 250 and multiplier 2, v is 150 and half is 100, giving 50 *
    // 2 + 100 = 200. Scaling follows the clamp, so a multiplier above 1 can leave the rectangle.
    // The max keeps the clamp bounds ordered for an inverted rectangle.
    const int32_t size = SubInt(high, low);
    const int32_t v = std::clamp(SubInt(TruncToInt(pointer), low), 0, std::max(size, 0));
    const int32_t half = size / 2;
    return TruncToInt(static_cast<float>(SubInt(v, half)) * multiplier + static_cast<float>(half));
}

}  // namespace

void CMousePointingDevice::Update(float dt) {
    CWindowManager* windows = CWindowManager::Instance();
    CWindow* focus = windows ? windows->GetFocusWindow() : nullptr;
    if (focus) {
        if (CCursor* mouseCursor = windows->GetMouseCursor()) {
            PreviousMousePosition = MousePosition;
            MousePosition = CVector2(static_cast<float>(mouseCursor->PositionX),
                                     static_cast<float>(mouseCursor->PositionY));
        }
        CPlatformMouse* mouse = CPlatformMouse::Instance();
        // A press released again before this frame is down for this frame and up for the next.
        const bool down = mouse && (mouse->Buttons[0] || mouse->PressedInLastRead[0]);
        // Both click and press are raised on the press edge; holding the button raises nothing
        // more.
        if (down && !ButtonWasDown) {
            OnClick();
            OnPress();
            IdleTime = 0.0f;
        } else if (!down && ButtonWasDown) {
            OnRelease();
            IdleTime = 0.0f;
        }
        ButtonWasDown = down;
        // A still pointer adds dt even right after a button edge, so IdleTime is then dt rather
        // than zero.
        if (MousePosition.x == PreviousMousePosition.x && MousePosition.y == PreviousMousePosition.y) {
            IdleTime += dt;
        } else {
            IdleTime = 0.0f;
            OnMove();
            CIntRect reference;
            CHudCursor* cursor = GetCursor();
            if (cursor && cursor->GetParent()) cursor->GetParentRect(reference);
            else focus->GetClientRect(reference);
            Position.x = Place(MousePosition.x, reference.left, reference.right, GetPositionMultiplier());
            Position.y = Place(MousePosition.y, reference.top, reference.bottom, GetPositionMultiplier());
            if (cursor) {
                cursor->SetDeviceKind(0);
                cursor->SetPosition(static_cast<float>(Position.x), static_cast<float>(Position.y));
            }
        }
    }
    // An event handler may have taken the cursor away meanwhile.
    if (CHudCursor* cursor = GetCursor()) cursor->Update(dt);
}

}  // namespace brisko
