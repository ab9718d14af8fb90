/*
 * Fills the whole container of the item with one flat colour, whatever the item's own rectangle,
 * and draws nothing once the item has faded out completely.
 */
#include "hud/CHudBackgroundColor.h"

#include "core/PropertyRegistration.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudBackgroundColor, CHudItem, false)

void CHudBackgroundColor::RegisterProperties(CClassInfo* ci) {
    using C = CHudBackgroundColor;
    RegisterValueProperty<CColor, C>(ci, "BackColor", &C::GetBackColor, nullptr, &C::SetBackColor,
                                     CColor(0.0f, 0.0f, 0.0f, 0.0f));
}

Result CHudBackgroundColor::Initialize() { return Failed(CHudItem::Initialize()) ? kGenericFailure : kOk; }

Result CHudBackgroundColor::Render2d() {
    CHudItem::Render2d();
    if (DrawnFade == 0.0f) return kOk;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!draw) return kOk;
    CIntRect parent;
    GetParentRect(parent);
    // The fade is not mixed in: at DrawnFade 0.3 the colour keeps its own alpha.
    draw->SetCurrentColor(m_backColor);
    draw->DrawRect2d(parent.left, parent.top, parent.right, parent.bottom, 0);
    // The current colour belongs to the shared drawer, so later primitives would otherwise inherit
    // this one.
    draw->SetCurrentColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    return kOk;
}

}  // namespace brisko
