/*
 * Waits for pointer code 4, then hides the hand helper and closes the board. OnOpen puts a
 * listener on the depth pointer that forwards to OnPointerEvent, and OnClose takes it off again.
 * The helper comes in through a property that Initialize enters in the object id table, so the
 * code here allows for it being null.
 */
#include "startboards/CSimpleStartBoard.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "wall/WallLinks.h"
#include "widgets/CHudHandHelper.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSimpleStartBoard, CBoard, false)

void CSimpleStartBoard::RegisterProperties(CClassInfo* ci) {
    using C = CSimpleStartBoard;
    // Left out of saving, since Initialize asks for the helper by its id.
    RegisterPointerProperty<CHudHandHelper, C>(ci, "HudHandHelper", "CHudHandHelper", &C::m_handHelper,
                                               &C::GetHudHandHelper, nullptr, &C::SetHudHandHelper)
        ->SetSaved(false);
}

CSimpleStartBoard::CSimpleStartBoard() { BRISKO_CONSTRUCT_CLASS(); }
CSimpleStartBoard::~CSimpleStartBoard() { m_handHelper.Reset(); }

CHudHandHelper* CSimpleStartBoard::GetHudHandHelper() const {
    return static_cast<CHudHandHelper*>(m_handHelper.Get());
}
void CSimpleStartBoard::SetHudHandHelper(CHudHandHelper* h) { m_handHelper.Set(h); }

Result CSimpleStartBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    if (CPropertyInfo* p = FindProperty("HudHandHelper"))
        CObjectIdTable::Global().GetEntry("ID_HUD_MENU_HAND_HELPER")->AddReference(this, p);
    return kOk;
}

void CSimpleStartBoard::OnOpen() {
    // The lambda holds a bare this, so the listener must not outlive the board.
    DepthUIPointer().Listen([this](int32_t code, CBaseClass* device) { OnPointerEvent(code, device); });
}

void CSimpleStartBoard::OnPointerEvent(int32_t code, CBaseClass*) {
    // A click (0) or a lost controller (5) leaves the board waiting.
    if (code != 4) return;
    if (CHudHandHelper* helper = GetHudHandHelper()) helper->Hide(true);
    Close(false);
}

void CSimpleStartBoard::OnClose() {
    DepthUIPointer().ClearListener();
    // The listener is cleared in either case, the event callbacks only where a bridge exists.
    if (DepthBridge().Exists())
        for (const char* event :
             {bridge::EventUserActivated, bridge::EventControllerCreated, bridge::EventControllerDestructed})
            DepthBridge().RemoveEventCallback(event);
}

Result CSimpleStartBoard::Render() {
    if (CHudHandHelper* helper = GetHudHandHelper()) helper->Render2d();
    return kOk;
}

}  // namespace brisko
