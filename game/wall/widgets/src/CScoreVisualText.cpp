/*
 * Shows scores as floating numbers that appear at a world position, stand still, then slide into a
 * total while changing size. AddScore fills the next slot of a ring, Render turns the world
 * position into screen percentages once per score, and Update moves the text by the slot's own
 * clock and credits the points on arrival. The slot record ties these together: its flags for
 * active, pending placement and credited decide which step still has work. Points are credited
 * once per score, either on arrival or when the slot is taken again.
 */
#include "widgets/CScoreVisualText.h"

#include <string>

#include "core/PropertyRegistration.h"
#include "hud/CHudText.h"
#include "hud/HudMath.h"
#include "pipeline/CViewport.h"
#include "wall/CAvatarManager.h"
#include "widgets/CHudScoreText.h"
#include "widgets/WidgetMath.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CScoreVisualText, CBaseClass, false)

void CScoreVisualText::RegisterProperties(CClassInfo* ci) {
    using C = CScoreVisualText;
    RegisterPointerProperty<CHudText, C>(ci, "HudText1", "CHudText", &C::m_hudText1, &C::GetHudText1, nullptr,
                                         &C::SetHudText1);
    RegisterPointerProperty<CHudText, C>(ci, "HudText2", "CHudText", &C::m_hudText2, &C::GetHudText2, nullptr,
                                         &C::SetHudText2);
    RegisterPointerProperty<CHudText, C>(ci, "HudText3", "CHudText", &C::m_hudText3, &C::GetHudText3, nullptr,
                                         &C::SetHudText3);
    RegisterValueProperty<bool, C>(ci, "IsShown", &C::GetIsShown, nullptr, &C::SetIsShown, true);
    RegisterPointerProperty<CHudScoreText, C>(ci, "FinalHudText", "CHudScoreText", &C::m_finalHudText,
                                              &C::GetFinalHudText, nullptr, &C::SetFinalHudText);
    RegisterValueProperty<float, C>(ci, "StillTime", &C::GetStillTime, nullptr, &C::SetStillTime, 0.3f);
    RegisterValueProperty<float, C>(ci, "MovementSpeed", &C::GetMovementSpeed, nullptr, &C::SetMovementSpeed, 0.5f);
    RegisterValueProperty<float, C>(ci, "StartSize", &C::GetStartSize, nullptr, &C::SetStartSize, 2.0f);
    RegisterValueProperty<float, C>(ci, "EndSize", &C::GetEndSize, nullptr, &C::SetEndSize, 0.75f);
}

CScoreVisualText::CScoreVisualText() { BRISKO_CONSTRUCT_CLASS(); }

CScoreVisualText::~CScoreVisualText() {
    for (CObjectRef* r : {&m_hudText1, &m_hudText2, &m_hudText3, &m_finalHudText}) r->Reset();
}

CHudText* CScoreVisualText::GetHudText1() const { return static_cast<CHudText*>(m_hudText1.Get()); }
void CScoreVisualText::SetHudText1(CHudText* t) { m_hudText1.Set(t); }
CHudText* CScoreVisualText::GetHudText2() const { return static_cast<CHudText*>(m_hudText2.Get()); }
void CScoreVisualText::SetHudText2(CHudText* t) { m_hudText2.Set(t); }
CHudText* CScoreVisualText::GetHudText3() const { return static_cast<CHudText*>(m_hudText3.Get()); }
void CScoreVisualText::SetHudText3(CHudText* t) { m_hudText3.Set(t); }
CHudScoreText* CScoreVisualText::GetFinalHudText() const {
    return static_cast<CHudScoreText*>(m_finalHudText.Get());
}
void CScoreVisualText::SetFinalHudText(CHudScoreText* t) { m_finalHudText.Set(t); }

// Gives null for an index outside 0 to 2 as well as for a text that was not linked, so callers
// need just one null check.
CHudText* CScoreVisualText::GetSlotText(int32_t i) const {
    switch (i) {
    case 0: return GetHudText1();
    case 1: return GetHudText2();
    case 2: return GetHudText3();
    default: return nullptr;
    }
}

// Both receivers are optional. The slot is marked credited either way, so a score that finds no
// avatar manager is not offered again.
void CScoreVisualText::Credit(Slot& slot) {
    if (CHudScoreText* final = GetFinalHudText()) final->StartBump();
    if (CAvatarManager* avatars = CAvatarManager::Get()) avatars->AddScore(slot.points, this);
    slot.credited = true;
}

void CScoreVisualText::AddScore(const CVector3& position, int32_t points) {
    const int32_t s = m_nextSlot;
    Slot& slot = m_slots[s];
    // A number still on its way is finished at once.
    if (slot.active && !slot.credited) Credit(slot);
    slot.active = true;
    // The projection waits for Render, which asks for the current viewport; until then just the
    // world position is known.
    slot.placementPending = true;
    slot.credited = false;
    slot.worldPosition = position;
    slot.points = points;
    slot.elapsed = 0.0f;
    // Slots are reused in turn, so with three of them the fourth score lands in slot 0 again.
    m_nextSlot = (s + 1) % kSlotCount;
}

void CScoreVisualText::Update(float dt) {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        CHudText* text = GetSlotText(i);
        if (!text || !m_slots[i].active) continue;
        UpdateSlot(i, dt);
        text->Update(dt);
    }
}

void CScoreVisualText::UpdateSlot(int32_t i, float dt) {
    Slot& slot = m_slots[i];
    // The clock runs even when no final text is linked, but then nothing is scaled, moved or
    // credited here.
    slot.elapsed += dt;
    CHudScoreText* final = GetFinalHudText();
    if (!final) return;
    CHudText* text = GetSlotText(i);
    // The size changes over the whole flight, standing time included: with the registered 0.3,
    // 0.5, 2.0 and 0.75 it goes from 2.0 at the start to 0.75 after 0.8 s.
    const float scale =
        TweenProgress(slot.elapsed, m_stillTime + m_movementSpeed) * (m_endSize - m_startSize) + m_startSize;
    text->SetWidthScale(scale);
    text->SetHeightScale(scale);
    if (slot.elapsed <= m_stillTime) return;
    float p = Clamp01(TweenProgress(slot.elapsed - m_stillTime, m_movementSpeed));
    // Squaring makes the slide start slowly, and Y squares once more so that it lags behind X and
    // the path bends. A raw progress of 0.5 gives p = 0.25 and p2 = 0.0625.
    p *= p;
    // The slot stays active after arrival and comes through here on later frames too; the credited
    // flag stops the points being added again.
    if (p >= 1.0f && !slot.credited) {
        Credit(slot);
        text->Hide(true);
    }
    const float p2 = p * p;
    text->SetPercentageX((1.0f - p) * slot.startX + p * final->GetPercentageX());
    text->SetPercentageY((1.0f - p2) * slot.startY + p2 * final->GetPercentageY());
}

void CScoreVisualText::Render() {
    if (!m_isShown) return;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        CHudText* text = GetSlotText(i);
        if (!text || !m_slots[i].active) continue;
        PlaceSlot(i);
        text->Render2d();
    }
}

void CScoreVisualText::PlaceSlot(int32_t i) {
    Slot& slot = m_slots[i];
    if (!slot.placementPending) return;
    // Cleared ahead of the checks, so each score gets one attempt at placement.
    slot.placementPending = false;
    CViewport* viewport = CViewport::GetCurrent();
    CHudText* text = GetSlotText(i);
    if (!viewport || !text) return;
    float pixel[2] = {0.0f, 0.0f};
    if (!viewport->ProjectToScreen(slot.worldPosition, pixel)) return;
    CIntRect parent;
    text->GetParentRect(parent);
    const int32_t w = SubInt(parent.right, parent.left), h = SubInt(parent.bottom, parent.top);
    // An empty parent has no percentage of it to place into.
    if (w == 0 || h == 0) return;
    // Pixel 200 in a parent 800 wide becomes 25 percent. The slot keeps the result because
    // UpdateSlot blends from it while overwriting the text's own percentages.
    slot.startX = 100.0f / static_cast<float>(w) * pixel[0];
    slot.startY = 100.0f / static_cast<float>(h) * pixel[1];
    text->SetPercentageX(slot.startX);
    text->SetPercentageY(slot.startY);
    text->LayOutIfDirty();
    text->Show(false);
    text->SetText(std::to_string(slot.points));
}

}  // namespace brisko
