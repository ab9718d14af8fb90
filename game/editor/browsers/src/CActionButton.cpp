#include "editorbrowsers/CActionButton.h"

#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionButton, CButton, false)
void CActionButton::RegisterProperties(CClassInfo*) {}

CActionButton::CActionButton() { BRISKO_CONSTRUCT_CLASS(); }

Result CActionButton::Initialize() { return Failed(CButton::Initialize()) ? kGenericFailure : kOk; }

void CActionButton::OnMouseUp(int32_t, int32_t, int32_t, uint32_t) {
    // Armed: the press started here and the pointer is still over the button.
    const bool armed = captured && pointerInside;
    captured = false;
    // Ends the capture, frees the cursor clip and re-sends the pointer so hover states follow.
    if (CWindowManager* manager = CWindowManager::Instance()) manager->ReleaseCapture();
    if (!armed) return;
    if (!toggle) down = false;
    action(this);
}

}  // namespace brisko
