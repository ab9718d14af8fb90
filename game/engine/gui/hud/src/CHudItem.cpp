/*
 * Gives a HUD element its timed visibility, its list of components and its reaction to pointing
 * devices. Update advances a state machine that turns Show and Hide requests into Fade and
 * DrawnFade, then updates the components. Initialize enters the item in the manager's Items list
 * and Uninitialize takes it out, so manager broadcasts reach it only in between. For pointing, the
 * manager asks IsUnderPointer first, ranks the hits by GetPointerDistance and hands the event to
 * OnPointerEvent. Render2d draws only guide outlines here; derived classes add the visible content
 * and scale it by DrawnFade.
 */
#include "hud/CHudItem.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "hud/CHudComponent.h"
#include "hud/CHudCursor.h"
#include "hud/CHudManager.h"
#include "hud/CHudPointingDevice.h"
#include "hud/HudMath.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudItem, CSceneFrame2d, false)

void CHudItem::RegisterProperties(CClassInfo* ci) {
    using C = CHudItem;
    RegisterValueProperty<bool, C>(ci, "IsInitiallyVisible", &C::GetIsInitiallyVisible, nullptr,
                                   &C::SetIsInitiallyVisible, false);
    RegisterValueProperty<float, C>(ci, "Opacity", &C::GetOpacity, nullptr, &C::SetOpacity, 1.0f)
        ->SetRange(0.0f, 1.0f, 0.05f);
    RegisterValueProperty<float, C>(ci, "ShowDelay", &C::GetShowDelay, nullptr, &C::SetShowDelay, 0.0f)
        ->SetRange(0.0f, 3.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "HideDelay", &C::GetHideDelay, nullptr, &C::SetHideDelay, 0.0f)
        ->SetRange(0.0f, 3.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "AppearDuration", &C::GetAppearDuration, nullptr, &C::SetAppearDuration, 0.0f)
        ->SetRange(0.0f, 2.0f, 0.05f);
    RegisterValueProperty<float, C>(ci, "StayVisibleDuration", &C::GetStayVisibleDuration, nullptr,
                                    &C::SetStayVisibleDuration, 0.0f)
        ->SetRange(0.0f, 3.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "DisappearDuration", &C::GetDisappearDuration, nullptr,
                                    &C::SetDisappearDuration, 0.0f)
        ->SetRange(0.0f, 2.0f, 0.05f);
    RegisterValueProperty<bool, C>(ci, "InteractsWithCursor", &C::GetInteractsWithCursor, nullptr,
                                   &C::SetInteractsWithCursor, false);
    RegisterValueProperty<bool, C>(ci, "AlignHover", &C::GetAlignHover, nullptr, &C::SetAlignHover, false);
    RegisterValueProperty<bool, C>(ci, "ShowHoveredRectangle", &C::GetShowHoveredRectangle, nullptr,
                                   &C::SetShowHoveredRectangle, false)
        ->SetSaved(false);
    // The pixel sizes and the percentages add up in GetHoverSize. With all four at their default
    // of 0 the hover area is empty, so the item is not hit unless AlignHover is on.
    RegisterValueProperty<int32_t, C>(ci, "HoverWidth", &C::GetHoverWidth, nullptr, &C::SetHoverWidth, 0);
    RegisterValueProperty<int32_t, C>(ci, "HoverHeight", &C::GetHoverHeight, nullptr, &C::SetHoverHeight, 0);
    RegisterValueProperty<float, C>(ci, "HoverPercentageWidth", &C::GetHoverPercentageWidth, nullptr,
                                    &C::SetHoverPercentageWidth, 0.0f);
    RegisterValueProperty<float, C>(ci, "HoverPercentageHeight", &C::GetHoverPercentageHeight, nullptr,
                                    &C::SetHoverPercentageHeight, 0.0f);
    RegisterValueProperty<bool, C>(ci, "FadeDuringShowHide", &C::GetFadeDuringShowHide, nullptr,
                                   &C::SetFadeDuringShowHide, true);
    RegisterValueProperty<bool, C>(ci, "AutoHide", &C::GetAutoHide, nullptr, &C::SetAutoHide, false);
    RegisterActionProperty<C>(ci, "TestShow", &C::TestShow);
    RegisterActionProperty<C>(ci, "TestHide", &C::TestHide);
    ArrayOperations<C, CHudComponent*> components;
    components.add = &C::AddComponent;
    components.clear = &C::ClearComponentList;
    components.getCount = &C::GetComponentCount;
    components.getAt = &C::GetComponentAt;
    components.insert = &C::InsertComponentAt;
    components.removeAt = &C::RemoveComponentAt;
    components.reserve = &C::ReserveComponents;
    components.setAt = &C::SetComponentAt;
    RegisterArrayProperty<CHudComponent*>(ci, "Components", components, "CHudComponent");
}

CHudItem::CHudItem() { BRISKO_CONSTRUCT_CLASS(); }

CHudItem::~CHudItem() {
    m_components.Clear();
    SetGame(nullptr);
}

// Null means either an index out of range or an entry whose component is gone, so callers must
// test the result even for a valid index.
CHudComponent* CHudItem::GetComponentAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_components.Count()) return nullptr;
    return static_cast<CHudComponent*>(m_components[static_cast<size_t>(index)]);
}
void CHudItem::AddComponent(CHudComponent* component) { m_components.Add(component); }
// An index equal to the count is accepted and appends: with 3 components, 3 inserts at the end and
// 4 is ignored.
void CHudItem::InsertComponentAt(int32_t index, CHudComponent* component) {
    if (index < 0 || static_cast<size_t>(index) > m_components.Count()) return;
    m_components.Insert(static_cast<size_t>(index), component);
}
void CHudItem::RemoveComponentAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_components.Count()) return;
    m_components.RemoveAt(static_cast<size_t>(index));
}
void CHudItem::SetComponentAt(int32_t index, CHudComponent* component) {
    if (index < 0 || static_cast<size_t>(index) >= m_components.Count()) return;
    m_components.SetAt(static_cast<size_t>(index), component);
}
// The sign test comes before the cast because a negative count would become a huge size_t. The cap
// limits only the space asked for in advance, so a count of 10000 reserves 4096 and AddComponent
// itself checks no limit.
void CHudItem::ReserveComponents(int32_t count) {
    if (count > 0) m_components.Reserve(static_cast<size_t>(std::min(count, 4096)));
}

// Sets the back pointer Item just before each call, so a callback can rely on it even for a
// component added a moment ago. The count is read again on each step, so a callback may shrink the
// list without sending the loop past its end.
template <typename F>
void CHudItem::ForEachComponent(F&& f) {
    for (size_t i = 0; i < m_components.Count(); ++i) {
        // ClearComponents and components that died leave entries without target.
        auto* c = static_cast<CHudComponent*>(m_components[i]);
        if (!c) continue;
        c->Item = this;
        f(c);
    }
}

// Uses Instance, not Get, so that merely asking does not create a manager.
bool CHudItem::IsHudEditionActive() {
    CHudManager* hud = CHudManager::Instance();
    return hud && hud->GetHudEdition() && !hud->EditorPlayMode;
}

Result CHudItem::Initialize() {
    if (Failed(CSceneFrame2d::Initialize())) return kGenericFailure;
    SetUpdated(true);
    CHudManager* hud = CHudManager::Get();
    // In normal play the item starts hidden whatever IsInitiallyVisible says; that property is
    // applied later by ResetVisibility. In edition or editor play mode the state is left as it is.
    if (!hud->GetHudEdition() && !hud->EditorPlayMode) Hide(true);
    hud->Items.push_back(this);
    return kOk;
}

Result CHudItem::Uninitialize() {
    // Instance may be null during shutdown, and Get would create a new manager just to leave it.
    // Leaving the list comes first, so the manager no longer reaches the item while its components
    // are taken down.
    if (CHudManager* hud = CHudManager::Instance()) hud->RemoveItem(this);
    ClearComponents();
    return Failed(CSceneFrame2d::Uninitialize()) ? kGenericFailure : kOk;
}

// Uninitializes only components that belong to no package and leaves the others running. Entries
// are set to null instead of being removed, so the count stays the same and the other loops have
// to skip null entries.
void CHudItem::ClearComponents() {
    for (size_t i = 0; i < m_components.Count(); ++i) {
        auto* c = static_cast<CHudComponent*>(m_components[i]);
        if (c && !c->GetPackage()) c->Uninitialize();
        // Uninitialize may have shortened the list, so the index is tested again before the write.
        if (i < m_components.Count()) m_components.SetAt(i, nullptr);
    }
}

void CHudItem::Show(bool immediate) {
    if (immediate) {
        VisibilityState = HUD_STATE_Visible;
        Fade = 1.0f;
        // Set by hand because UpdateVisibility copies Fade into DrawnFade only while
        // m_fadeDuringShowHide is on.
        DrawnFade = 1.0f;
    } else {
        VisibilityState = HUD_STATE_WaitingToShow;
    }
    StateTimer = 0.0f;
    ForEachComponent([immediate](CHudComponent* c) {
        if (c->GetLinkWithShowHide()) c->OnShow(immediate);
    });
}

// Each call restarts the timer, so calling Hide(false) on every frame would keep the item waiting
// for as long as HideDelay exceeds the frame time. Only components linked with show and hide are
// told, and they hear of it at the request, not when the fade ends.
void CHudItem::Hide(bool immediate) {
    if (immediate) {
        VisibilityState = HUD_STATE_Hidden;
        Fade = 0.0f;
    } else {
        VisibilityState = HUD_STATE_WaitingToHide;
    }
    StateTimer = 0.0f;
    ForEachComponent([immediate](CHudComponent* c) {
        if (c->GetLinkWithShowHide()) c->OnHide(immediate);
    });
}

void CHudItem::ResetVisibility() {
    if (m_isInitiallyVisible) Show(true);
    else Hide(true);
}

// Makes at most one state change per call and does not carry leftover time over. With a HideDelay
// of 0.5 and steps of 0.2 the timer reads 0.2, 0.4, 0.6; the third call enters Disappearing and
// the fourth is the first to lower Fade.
void CHudItem::UpdateVisibility(float dt) {
    StateTimer += dt;
    switch (VisibilityState) {
    case HUD_STATE_Hidden: Fade = 0.0f; break;
    case HUD_STATE_WaitingToHide:
        if (StateTimer > m_hideDelay) {
            VisibilityState = HUD_STATE_Disappearing;
            StateTimer = 0.0f;
        }
        break;
    case HUD_STATE_WaitingToShow:
        if (StateTimer > m_showDelay) {
            VisibilityState = HUD_STATE_Appearing;
            StateTimer = 0.0f;
        }
        break;
    case HUD_STATE_Appearing:
        // A zero duration jumps to full and avoids the division. Otherwise a duration of 0.5 with
        // a step of 0.1 adds 0.2 per call. The clamp yields exactly 1.0, which is what makes the
        // equality test below dependable.
        Fade = m_appearDuration == 0.0f ? 1.0f : std::min(1.0f, Fade + dt / m_appearDuration);
        if (Fade == 1.0f) {
            VisibilityState = m_autoHide ? HUD_STATE_VisibleUntilAutoHide : HUD_STATE_Visible;
            StateTimer = 0.0f;
        }
        break;
    case HUD_STATE_VisibleUntilAutoHide:
        Fade = 1.0f;
        // Goes through the delayed path, so the item stays up for StayVisibleDuration plus
        // HideDelay before it starts to fade.
        if (StateTimer > m_stayVisibleDuration) Hide(false);
        break;
    case HUD_STATE_Visible: Fade = 1.0f; break;
    case HUD_STATE_Disappearing:
        // Mirror of Appearing: it starts from whatever Fade holds, and the clamp to exactly 0.0
        // lets the next test end the state.
        Fade = m_disappearDuration == 0.0f ? 0.0f : std::max(0.0f, Fade - dt / m_disappearDuration);
        if (Fade == 0.0f) {
            VisibilityState = HUD_STATE_Hidden;
            StateTimer = 0.0f;
        }
        break;
    default: break;
    }
    // With the option off, DrawnFade keeps its last value, so drawing code sees no gradual change
    // while the states still run their course.
    if (m_fadeDuringShowHide) DrawnFade = Fade;
}

void CHudItem::UpdateComponents(float dt) {
    ForEachComponent([dt](CHudComponent* c) { c->Update(dt); });
}

// Visibility goes first so that components see this frame's state and Fade.
void CHudItem::Update(float dt) {
    UpdateVisibility(dt);
    UpdateComponents(dt);
}

// Each side is the pixel size plus a percentage of the parent's side: a width of 20 plus 50
// percent of a parent 300 wide gives 170.
CHoverSize CHudItem::GetHoverSize() {
    CIntRect p;
    GetParentRect(p);
    const float pw = static_cast<float>(SubInt(p.right, p.left)), ph = static_cast<float>(SubInt(p.bottom, p.top));
    return {static_cast<float>(AddInt(m_hoverWidth, TruncToInt(pw * (m_hoverPercentageWidth * 0.01f)))),
            static_cast<float>(AddInt(m_hoverHeight, TruncToInt(ph * (m_hoverPercentageHeight * 0.01f))))};
}

namespace {

// Centre of the cursor's rectangle, laid out first.
bool CursorCentre(CHudPointingDevice* device, float& cx, float& cy, CHudCursor*& cursor) {
    cursor = device ? device->GetCursor() : nullptr;
    if (!cursor) return false;
    const CIntRect& c = cursor->GetScreenRect();
    // Halving as float keeps the half pixel: edges 100 and 133 give 116.5.
    cx = static_cast<float>(c.left + c.right) * 0.5f;
    cy = static_cast<float>(c.top + c.bottom) * 0.5f;
    return true;
}

}  // namespace

// Treats the cursor as a circle of its hit radius and tests whether it touches the rectangle,
// which amounts to a rectangle grown by the radius with rounded corners.
bool CHudItem::IsUnderPointer(CHudPointingDevice* device) {
    if (!m_interactsWithCursor || !device) return false;
    float cx = 0, cy = 0;
    CHudCursor* cursor = nullptr;
    if (!CursorCentre(device, cx, cy, cursor)) return false;
    const float r = cursor->GetHitRadius();
    CIntRect rect = GetScreenRect();
    // Without AlignHover the area keeps the top left corner of the screen rectangle but takes its
    // size from GetHoverSize; with it, the screen rectangle is used unchanged.
    if (!m_alignHover) {
        const CHoverSize hover = GetHoverSize();
        rect.right = AddInt(rect.left, TruncToInt(hover.x));
        rect.bottom = AddInt(rect.top, TruncToInt(hover.y));
    }
    // An empty area has to be rejected here, since the radius alone would still produce hits
    // around its corner.
    if (SubInt(rect.right, rect.left) <= 0 || SubInt(rect.bottom, rect.top) <= 0) return false;
    const float left = static_cast<float>(rect.left), top = static_cast<float>(rect.top);
    const float right = static_cast<float>(rect.right), bottom = static_cast<float>(rect.bottom);
    // Rejects everything outside the grown box, so the code below only has to sort out the four
    // corner zones.
    if (cx < left - r || cy < top - r || cx > right + r || cy > bottom + r) return false;
    // Beside the rectangle the box test was already enough. Diagonally off a corner the distance
    // counts: with radius 10 and a corner at (200, 100), a cursor at (206, 107) gives 36 + 49 = 85
    // and hits, while (206, 108) gives exactly 100 and misses.
    auto corner = [&](float x) {
        if (cy < top) return r * r > (top - cy) * (top - cy) + (x - cx) * (x - cx);
        if (cy > bottom) return r * r > (bottom - cy) * (bottom - cy) + (x - cx) * (x - cx);
        return true;
    };
    if (cx < left) return corner(left);
    if (cx > right) return corner(right);
    return true;
}

// Returns the squared distance from the cursor to the centre of the hover area, so an offset of
// (3, 4) gives 25. The order is the same as for true distances, which is all the search needs;
// don't compare it with pixel lengths.
float CHudItem::GetPointerDistance(CHudPointingDevice* device) {
    float cx = 0, cy = 0;
    CHudCursor* cursor = nullptr;
    if (!CursorCentre(device, cx, cy, cursor)) return kPickMiss;
    const CHoverSize hover = GetHoverSize();
    const CIntRect& rect = GetScreenRect();
    const float px = static_cast<float>(rect.left) + hover.x * 0.5f;
    const float py = static_cast<float>(rect.top) + hover.y * 0.5f;
    return (px - cx) * (px - cx) + (py - cy) * (py - cy);
}

// Codes other than 0, 6 and 7 have no effect on the item. The manager handles 4 and 5 itself and
// does not pass them on.
void CHudItem::OnPointerEvent(int32_t type, CHudPointingDevice* device) {
    switch (type) {
    case 0: OnClick(device); break;
    case 6: OnPress(device); break;
    case 7: OnRelease(device); break;
    default: break;
    }
}

// Both callbacks run, the plain one first, and the result is that of the item callback.
// OnPointerEvent discards it.
int32_t CHudItem::OnClick(CHudPointingDevice* device) {
    ClickCallback();
    return ClickItemCallback(this, device);
}

int32_t CHudItem::OnPress(CHudPointingDevice* device) {
    PressCallback();
    return PressItemCallback(this, device);
}

int32_t CHudItem::OnRelease(CHudPointingDevice* device) {
    ReleaseCallback();
    return ReleaseItemCallback(this, device);
}

void CHudItem::OnPointerEnter(CHudPointingDevice*) {
    EnterCallback();
    EnterItemCallback(this);
}

// The device can be null: the manager passes nullptr when a change of context frame ends the
// hover.
void CHudItem::OnPointerLeave(CHudPointingDevice*) {
    LeaveCallback();
    LeaveItemCallback(this);
}

Result CHudItem::Render2d() {
    if (IsHudEditionActive()) DrawEditionOutline();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!draw) return kOk;
    if (IsSelected()) {
        const CIntRect& r = GetScreenRect();
        draw->ResetColor();
        draw->DrawDottedRect2d(r.left, r.top, r.right, r.bottom);
    }
    // Shows the hover area while tuning it: the size comes from GetHoverSize, as in the hit test,
    // but the place comes from the anchor and alignment.
    if (m_showHoveredRectangle) {
        CIntRect p;
        GetParentRect(p);
        int32_t x = 0, y = 0;
        ComputeAnchor(p, x, y);
        const CHoverSize hover = GetHoverSize();
        const CIntRect r = ApplyAlignment(x, TruncToInt(hover.x), y, TruncToInt(hover.y));
        draw->SetCurrentColor(CColor(1, 0, 0, 1));
        draw->DrawDottedRect2d(r.left, r.top, r.right, r.bottom);
        // Puts the colour back so that later drawing does not turn red.
        draw->ResetColor();
    }
    return kOk;
}

// Items can be picked only while the HUD is being edited and they are not hidden; otherwise the
// answer is a miss.
float CHudItem::GetPickDistance2d(float x, float y, float bestDistance) {
    if (IsHudEditionActive() && VisibilityState != HUD_STATE_Hidden)
        return CSceneFrame2d::GetPickDistance2d(x, y, bestDistance);
    return kPickMiss;
}

}  // namespace brisko
