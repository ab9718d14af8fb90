/*
 * Draws a help text, an arrow bitmap and a hand bitmap that circles the arrow's position. The
 * three are separate HUD items linked by property; this item passes its opacity on to them and
 * calls their Render2d itself. PlaceHand works out the hand's position from the application time,
 * so the orbit keeps no state between frames.
 */
#include "widgets/CHudHandHelper.h"

#include <cmath>

#include "shell/CApplication.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "widgets/CHudCirclingBitmap.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudHandHelper, CHudItem, false)

void CHudHandHelper::RegisterProperties(CClassInfo* ci) {
    using C = CHudHandHelper;
    RegisterPointerProperty<CHudBitmap, C>(ci, "HelpText", "CHudBitmap", &C::m_helpText, &C::GetHelpText, nullptr,
                                           &C::SetHelpText);
    RegisterPointerProperty<CHudCirclingBitmap, C>(ci, "ArrowBitmap", "CHudCirclingBitmap", &C::m_arrowBitmap,
                                                   &C::GetArrowBitmap, nullptr, &C::SetArrowBitmap);
    RegisterPointerProperty<CHudBitmap, C>(ci, "HandBitmap", "CHudBitmap", &C::m_handBitmap, &C::GetHandBitmap,
                                           nullptr, &C::SetHandBitmap);
    RegisterValueProperty<float, C>(ci, "DistanceFromCenterInPercentage", &C::GetDistanceFromCenterInPercentage,
                                    nullptr, &C::SetDistanceFromCenterInPercentage, 50.0f);
    RegisterValueProperty<float, C>(ci, "SpeedFactor", &C::GetSpeedFactor, nullptr, &C::SetSpeedFactor, 1.2f);
    // The default shift is a quarter turn in radians.
    RegisterValueProperty<float, C>(ci, "ArrowShift", &C::GetArrowShift, nullptr, &C::SetArrowShift, 1.5707964f);
}

CHudHandHelper::CHudHandHelper() { BRISKO_CONSTRUCT_CLASS(); }

CHudHandHelper::~CHudHandHelper() {
    m_helpText.Reset();
    m_arrowBitmap.Reset();
    m_handBitmap.Reset();
}

CHudBitmap* CHudHandHelper::GetHelpText() const { return static_cast<CHudBitmap*>(m_helpText.Get()); }
void CHudHandHelper::SetHelpText(CHudBitmap* b) { m_helpText.Set(b); }
CHudCirclingBitmap* CHudHandHelper::GetArrowBitmap() const {
    return static_cast<CHudCirclingBitmap*>(m_arrowBitmap.Get());
}
void CHudHandHelper::SetArrowBitmap(CHudCirclingBitmap* b) { m_arrowBitmap.Set(b); }
CHudBitmap* CHudHandHelper::GetHandBitmap() const { return static_cast<CHudBitmap*>(m_handBitmap.Get()); }
void CHudHandHelper::SetHandBitmap(CHudBitmap* b) { m_handBitmap.Set(b); }

// The angle grows linearly with time. With the default speed of 1.2 a full turn takes 2π / 1.2,
// about 5.24 time units. At time 0 the default shift makes the cosine about 0 and the sine 1, so
// the hand starts displaced along Y alone.
void CHudHandHelper::PlaceHand(float applicationTime) {
    CHudCirclingBitmap* arrow = GetArrowBitmap();
    CHudBitmap* hand = GetHandBitmap();
    if (!arrow || !hand) return;
    const float angle = m_speedFactor * applicationTime + m_arrowShift;
    const float aw = arrow->GetPercentageWidth(), ah = arrow->GetPercentageHeight();
    // An arrow without a width orbits as a square one.
    const float ratio = aw != 0.0f ? ah / aw : 1.0f;
    // The distance is in percentage units of X, and Y is scaled by the arrow's height over width.
    // An arrow 20 wide and 10 high has a ratio of 0.5, so a distance of 50 gives an ellipse
    // reaching 50 across and 25 down.
    hand->SetPercentageX(arrow->GetPercentageX() + std::cos(angle) * m_distance);
    hand->SetPercentageY(arrow->GetPercentageY() + std::sin(angle) * m_distance * ratio);
}

Result CHudHandHelper::Render2d() {
    if (CHudBitmap* text = GetHelpText()) {
        // This overwrites any opacity set on the linked item itself; the same holds for the arrow
        // and the hand.
        text->SetOpacity(GetOpacity());
        text->Render2d();
    }
    CHudCirclingBitmap* arrow = GetArrowBitmap();
    // The text does not depend on the arrow, but the hand does: without an arrow there is no
    // centre to circle, so neither is drawn.
    if (!arrow) return kOk;
    arrow->SetOpacity(GetOpacity());
    arrow->Render2d();
    CHudBitmap* hand = GetHandBitmap();
    if (!hand) return kOk;
    // The hand must be placed before its own Render2d, or it would be drawn at the previous
    // frame's position.
    PlaceHand(GetShellApplicationTime());
    hand->SetOpacity(GetOpacity());
    hand->Render2d();
    return kOk;
}

}  // namespace brisko
