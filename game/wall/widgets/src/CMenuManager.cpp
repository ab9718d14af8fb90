/*
 * Decides which menu button has the focus of the pointing devices, and drives the hover gauge and
 * the focus sound from it. Update looks for an active device and suspends the focus when there is
 * none; OnCursorMoved searches for the button under each device and passes it to UpdateFocus,
 * which makes the change. Device events come in through OnPointerEvent. The search covers only the
 * tree below the context frame, so without one no button is found. One instance serves the whole
 * program and is shared through CreateInstance and Get.
 */
#include "widgets/CMenuManager.h"

#include "shell/CGame.h"
#include "sound/CSoundAsset.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CHudCursor.h"
#include "hud/CHudGauge.h"
#include "hud/CHudPointingDevice.h"
#include "hud/HudMath.h"
#include "hud/HudViewHooks.h"
#include "render/CShaderEffect.h"
#include "wall/WallLinks.h"
#include "widgets/CCoolButton.h"

namespace brisko {

namespace {
// Set by CreateInstance and cleared by the destructor, so Get returns null before the first
// creation and after destruction.
CMenuManager* g_menuManager = nullptr;

struct IdLink {
    const char* property;
    const char* id;
};
// Each property name must match one registered in RegisterProperties, because Initialize looks the
// property up by this text.
constexpr IdLink kLinks[] = {
    {"MenuNode", "ID_SCENEGRAPH_HUD"},          {"MenuShader", "ID_SHADER_STANDARD_HUD"},
    {"TextShader", "ID_SHADER_STANDARD_TEXT_HUD"}, {"EnteringEffect", "ID_SOUND_MENU_ENTERING"},
    {"FocusEffect", "ID_SOUND_MENU_FOCUS"},     {"ExitingEffect", "ID_SOUND_MENU_EXITING"},
    {"Game", "ID_GAME"},
};
}  // namespace

uint32_t CMenuManager::UseInterItemDistanceBit = 0;

BRISKO_IMPLEMENT_CLASS_COMMON(CMenuManager, CBaseClass, true, &CMenuManager::CreateInstance)
CBaseClass* CMenuManager::CreateInstance() {
    // A repeated creation returns the existing manager, which also keeps it from being added to
    // the live objects twice.
    if (g_menuManager) return g_menuManager;
    g_menuManager = new CMenuManager();
    CObjectRegistry::Get()->AddLiveObject(g_menuManager);
    return g_menuManager;
}

CMenuManager* CMenuManager::Get() { return g_menuManager; }

// Returns a reference so that the owner of the gauge can assign its function here. The local
// static is built on first use, so an assignment during start-up does not depend on the order of
// other statics.
std::function<CHudGauge*()>& CMenuManager::HoverGaugeProvider() {
    static std::function<CHudGauge*()> provider;
    return provider;
}

void CMenuManager::RegisterProperties(CClassInfo* ci) {
    using C = CMenuManager;
    RegisterValueProperty<bool, C>(ci, "MenuEdition", &C::GetMenuEdition, &C::StoreMenuEdition, &C::SetMenuEdition,
                                   false);
    RegisterPointerProperty<CSceneNode, C>(ci, "MenuNode", "CSceneNode", &C::m_menuNode, &C::GetMenuNode, nullptr,
                                           &C::SetMenuNode);
    RegisterPointerProperty<CShaderEffect, C>(ci, "MenuShader", "CShaderEffect", &C::m_menuShader, &C::GetMenuShader,
                                              nullptr, &C::SetMenuShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "TextShader", "CShaderEffect", &C::m_textShader, &C::GetTextShader,
                                              nullptr, &C::SetTextShader);
    RegisterValueProperty<float, C>(ci, "MaxItemSize", &C::GetMaxItemSize, nullptr, &C::SetMaxItemSize, 1.5f)
        ->SetRange(0.0f, 5.0f, 0.01f);
    RegisterPointerProperty<CSceneFrame2d, C>(ci, "ContextFrame", "CSceneFrame2d", &C::m_contextFrame,
                                              &C::GetContextFrame, &C::StoreContextFrame, &C::SetContextFrame)
        ->SetSaved(false);
    RegisterFlagProperty(ci, "UseInterItemDistance", UseInterItemDistanceBit);
    RegisterPointerProperty<CSoundAsset, C>(ci, "EnteringEffect", "CSoundAsset", &C::m_enteringEffect,
                                            &C::GetEnteringEffect, nullptr, &C::SetEnteringEffect);
    RegisterPointerProperty<CSoundAsset, C>(ci, "FocusEffect", "CSoundAsset", &C::m_focusEffect, &C::GetFocusEffect,
                                            nullptr, &C::SetFocusEffect);
    RegisterPointerProperty<CSoundAsset, C>(ci, "ExitingEffect", "CSoundAsset", &C::m_exitingEffect,
                                            &C::GetExitingEffect, nullptr, &C::SetExitingEffect);
    RegisterPointerProperty<CGame, C>(ci, "Game", "CGame", &C::m_game, &C::GetGame, nullptr, &C::SetGame);
}

CMenuManager::CMenuManager() {
    BRISKO_CONSTRUCT_CLASS();
    SetFlag(UseInterItemDistanceBit, true);
}

CMenuManager::~CMenuManager() {
    for (CObjectRef* r : {&m_menuNode, &m_menuShader, &m_textShader, &m_contextFrame, &m_enteringEffect,
                          &m_focusEffect, &m_exitingEffect, &m_game, &m_searchRoot, &m_hudCursor,
                          &m_lastActiveDevice, &m_focusedItem})
        r->Reset();
    m_devices.Clear();
    if (g_menuManager == this) g_menuManager = nullptr;
}

CSceneNode* CMenuManager::GetMenuNode() const { return static_cast<CSceneNode*>(m_menuNode.Get()); }
void CMenuManager::SetMenuNode(CSceneNode* n) { m_menuNode.Set(n); }
CShaderEffect* CMenuManager::GetMenuShader() const { return static_cast<CShaderEffect*>(m_menuShader.Get()); }
void CMenuManager::SetMenuShader(CShaderEffect* e) { m_menuShader.Set(e); }
CShaderEffect* CMenuManager::GetTextShader() const { return static_cast<CShaderEffect*>(m_textShader.Get()); }
void CMenuManager::SetTextShader(CShaderEffect* e) { m_textShader.Set(e); }
CSceneFrame2d* CMenuManager::GetContextFrame() const { return static_cast<CSceneFrame2d*>(m_contextFrame.Get()); }
// Both references move together: m_searchRoot is what FindItemUnderPointer reads, and it has to
// follow the frame.
void CMenuManager::StoreContextFrame(CSceneFrame2d* frame) {
    m_contextFrame.Set(frame);
    m_searchRoot.Set(frame);
}
CSoundAsset* CMenuManager::GetEnteringEffect() const { return static_cast<CSoundAsset*>(m_enteringEffect.Get()); }
void CMenuManager::SetEnteringEffect(CSoundAsset* s) { m_enteringEffect.Set(s); }
CSoundAsset* CMenuManager::GetFocusEffect() const { return static_cast<CSoundAsset*>(m_focusEffect.Get()); }
void CMenuManager::SetFocusEffect(CSoundAsset* s) { m_focusEffect.Set(s); }
CSoundAsset* CMenuManager::GetExitingEffect() const { return static_cast<CSoundAsset*>(m_exitingEffect.Get()); }
void CMenuManager::SetExitingEffect(CSoundAsset* s) { m_exitingEffect.Set(s); }
CGame* CMenuManager::GetGame() const { return static_cast<CGame*>(m_game.Get()); }
void CMenuManager::SetGame(CGame* g) { m_game.Set(g); }
CHudCursor* CMenuManager::GetHudCursor() const { return static_cast<CHudCursor*>(m_hudCursor.Get()); }
void CMenuManager::SetHudCursor(CHudCursor* cursor) { m_hudCursor.Set(cursor); }
CHudPointingDevice* CMenuManager::GetLastActiveDevice() const {
    return static_cast<CHudPointingDevice*>(m_lastActiveDevice.Get());
}
CCoolButton* CMenuManager::GetFocusedItem() const { return static_cast<CCoolButton*>(m_focusedItem.Get()); }
CHudPointingDevice* CMenuManager::GetPointingDeviceAt(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= m_devices.Count()) return nullptr;
    return static_cast<CHudPointingDevice*>(m_devices[static_cast<size_t>(i)]);
}

void CMenuManager::AddPointingDevice(CHudPointingDevice* device) {
    if (!device) return;
    m_devices.Add(device);
    // A device added before Initialize is only stored; SetPointerEventReceiver binds it later. One
    // added afterwards has to be bound here, or its events would not arrive.
    if (IsInitialized()) device->EventHandler.Bind(this, &CMenuManager::OnPointerEvent);
}

void CMenuManager::ClearPointingDevices() { m_devices.Clear(); }

Result CMenuManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const IdLink& link : kLinks) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    SetPointerEventReceiver();
    m_lastActiveDevice.Reset();
    return kOk;
}

Result CMenuManager::Uninitialize() {
    m_menuShader.Reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CMenuManager::SetPointerEventReceiver() {
    for (size_t i = 0; i < m_devices.Count(); ++i)
        if (auto* device = static_cast<CHudPointingDevice*>(m_devices[i]))
            device->EventHandler.Bind(this, &CMenuManager::OnPointerEvent);
}

void CMenuManager::SetMenuEdition(bool v) {
    m_menuEdition = v;
    // Switching edition on makes the menu node process its children; switching it off leaves that
    // setting as it is.
    if (v)
        if (CSceneNode* node = GetMenuNode()) node->SetProcessChildren(true);
}

// Can return null, either because no provider is set or because the provider itself returns null,
// so callers check. The warning comes once, as this runs with every focus update.
CHudGauge* CMenuManager::HoverGauge() {
    const auto& provider = HoverGaugeProvider();
    if (!provider) {
        static bool warned = false;
        if (!warned) Warn("CLevelSelectionManager is missing: the menu focus drives no hover gauge");
        warned = true;
        return nullptr;
    }
    return provider();
}

// Only tells the button; m_focusedItem stays set. The caller has to clear or replace it
// afterwards.
void CMenuManager::LeaveFocusedItem(CHudPointingDevice* device) {
    if (CCoolButton* focused = GetFocusedItem()) focused->OnPointerLeave(device);
}

void CMenuManager::ResetFocus() {
    // Must come before the Reset, since the focused button is found through that reference and
    // would otherwise not be told.
    LeaveFocusedItem(nullptr);
    m_focusedItem.Reset();
}

// With pointerReturned the next UpdateFocus that has a device may lift the suspension; without it,
// that waits until Update sees an active device, unless PointerReturned was already set. Without
// fullReset the focused button stays recorded during the pause.
void CMenuManager::SuspendFocus(bool pointerReturned, bool fullReset) {
    FocusState = kFocusSuspended;
    WaitingForPointer = true;
    if (pointerReturned) PointerReturned = true;
    if (fullReset) ResetFocus();
}

void CMenuManager::Update(float dt) {
    // Without the game there is no viewport window to update for.
    CGame* game = GetGame();
    CIntRect window;
    if (!game || !GameViewportWindowRect(game, window)) return;
    bool anyActive = false;
    // The list order is a priority: the first active device ends the loop, and those after it get
    // no Update in this pass. Inactive ones before it are still updated, so they can become
    // active.
    for (size_t i = 0; i < m_devices.Count(); ++i) {
        auto* device = static_cast<CHudPointingDevice*>(m_devices[i]);
        // The game gives every device a cursor; one without is skipped.
        CHudCursor* own = device ? device->GetCursor() : nullptr;
        if (!own) continue;
        device->Update(dt);
        if (!device->IsActive() || IsHandlessWebcamPointer(device)) continue;
        anyActive = true;
        // Runs only when the active device changes, so the cursor is not shown anew in each pass.
        if (device != GetLastActiveDevice()) {
            own->AutoShowHide = true;
            if (own->Active) own->Show(false);
            m_lastActiveDevice.Set(device);
        }
        break;
    }
    CHudCursor* cursor = GetHudCursor();
    if (!cursor) return;
    cursor->SetActive(anyActive);
    // Losing every pointer drops the focus and suspends it. When a device is active again, the
    // other branch only sets PointerReturned; the state itself changes in UpdateFocus, at the next
    // cursor move.
    if (!anyActive) {
        ResetFocus();
        FocusState = kFocusSuspended;
        WaitingForPointer = true;
    } else if (WaitingForPointer) {
        PointerReturned = true;
    }
}

bool CMenuManager::IsHandlessWebcamPointer(CHudPointingDevice* device) {
    const IWebcamPointers& pointers = WebcamPointers();
    return device && pointers.IsWebcamPointer(device) && !pointers.HasHand(device);
}

void CMenuManager::OnCursorMoved(CHudCursor* cursor) {
    // A cursor placed at once (the mouse's move, a board's start) tells before its frame follows at
    // its next update: the search runs where it now is, not where it was. A pointer that jumps onto
    // an entry within one frame and stays there is on it.
    if (cursor) {
        cursor->SetPositionX(TruncToInt(cursor->GetCurrentPositionX()));
        cursor->SetPositionY(TruncToInt(cursor->GetCurrentPositionY()));
    }
    IWebcamPointers& pointers = WebcamPointers();
    CHudPointingDevice* previous = nullptr;
    CCoolButton* previousItem = nullptr;
    for (size_t i = 0; i < m_devices.Count(); ++i) {
        auto* device = static_cast<CHudPointingDevice*>(m_devices[i]);
        if (!device) continue;
        // A hand pointer without a hand takes no focus of its own: it repeats the previous
        // device's update, so a focus that device has just re-enabled still arrives in this call.
        if (IsHandlessWebcamPointer(device)) {
            if (previous) UpdateFocus(previousItem, previous);
            continue;
        }
        CCoolButton* item = FindItemUnderPointer(device);
        if (item && pointers.IsWebcamPointer(device)) {
            const CIntRect& r = item->GetScreenRect();
            const auto cx = static_cast<int32_t>((int64_t{r.left} + r.right) / 2);
            const auto cy = static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2);
            // The radius is 80 percent of half the button's height: a button from 100 to 200 gives
            // 100 * 0.5 * 0.8 = 40.
            const float radius = static_cast<float>(int64_t{r.bottom} - r.top) * 0.5f * 0.8f;
            pointers.SetSnapTarget(device, static_cast<float>(cx), static_cast<float>(cy), radius);
        }
        // Devices share one focus, so with several in the list the last call in this loop decides
        // which button keeps it.
        UpdateFocus(item, device);
        previous = device;
        previousItem = item;
    }
}

// A suspended focus uses up one call to wake: that call switches to normal and returns without
// looking at item. The button under the pointer gets the focus with the next call. A null item in
// the normal state takes the focus away.
void CMenuManager::UpdateFocus(CCoolButton* item, CHudPointingDevice* device) {
    if (FocusState == kFocusSuspended) {
        if (PointerReturned && device) {
            FocusState = kFocusNormal;
            WaitingForPointer = false;
            PointerReturned = false;
        }
        return;
    }
    if (FocusState != kFocusNormal) return;
    CHudGauge* gauge = HoverGauge();
    if (item != GetFocusedItem()) {
        LeaveFocusedItem(device);
        // Empties the gauge at once on a change, so the new button does not inherit the progress
        // of the old one.
        if (gauge) {
            gauge->SetTargetGaugePercentage(0.0f);
            gauge->SnapToTarget(true);
        }
        m_focusedItem.Set(item);
        if (item) {
            item->OnPointerEnter(device);
            CSoundAsset* effect = GetFocusEffect();
            if (CSound* sound = effect ? effect->GetSound() : nullptr) {
                // Stopped first so that a quick move from button to button starts the sound again.
                sound->Stop();
                sound->Play(true);
            }
        }
    }
    DriveHoverGauge();
}

// Sets the target again on each focus update, also when the button is unchanged; with no focused
// button the 0 set on leaving stays.
void CMenuManager::DriveHoverGauge() {
    if (FocusState != kFocusNormal || !GetFocusedItem()) return;
    if (CHudGauge* gauge = HoverGauge()) gauge->SetTargetGaugePercentage(1.0f);
}

// The nearest button wins. The comparison is strict, so of two at the same distance the one met
// first in the tree is kept. Null when no button qualifies.
CCoolButton* CMenuManager::FindItemUnderPointer(CHudPointingDevice* device) {
    std::vector<CCoolButton*> candidates;
    CollectCandidates(static_cast<CSceneNode*>(m_searchRoot.Get()), device, candidates);
    CCoolButton* best = nullptr;
    float bestDistance = 3.40282347e38f;
    for (CCoolButton* c : candidates) {
        const float d = c->GetPointerDistance(device);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

void CMenuManager::CollectCandidates(CSceneNode* node, CHudPointingDevice* device, std::vector<CCoolButton*>& out) {
    // Leaves out the cursor with all its children, so that nothing attached to the cursor can be
    // found under the pointer.
    if (!node || node->IsKindOf("CHudCursor")) return;
    if (node->IsKindOf("CCoolButton")) {
        auto* button = static_cast<CCoolButton*>(node);
        if (button->IsPointable() && !button->IsHidden() && button->IsUnderPointer(device)) out.push_back(button);
    }
    // The children of a button are searched too, even when the button itself was rejected as
    // hidden or not pointable.
    for (int32_t i = 0; i < node->GetChildCount(); ++i) CollectCandidates(node->GetChildAt(i), device, out);
}

void CMenuManager::SetContextFrame(CSceneFrame2d* frame) {
    StoreContextFrame(frame);
    if (FocusState == kFocusNormal) {
        // The focused button belongs to the frame being left. It is told first, then the gauge is
        // emptied, and the reference goes last because the first step reads it.
        LeaveFocusedItem(nullptr);
        if (CHudGauge* gauge = HoverGauge()) {
            gauge->SetTargetGaugePercentage(0.0f);
            gauge->SnapToTarget(true);
        }
        m_focusedItem.Reset();
    }
    if (CHudCursor* cursor = GetHudCursor()) {
        // The cursor becomes a sibling of the frame, not its child. It is attached again only when
        // its parent differs, or when the frame is null and the target is therefore null too.
        CSceneNode* target = frame ? frame->GetParent() : nullptr;
        if (!frame || cursor->GetParent() != target) AttachCursorTo(cursor, target);
    }
    for (size_t i = 0; i < m_devices.Count(); ++i)
        if (auto* device = static_cast<CHudPointingDevice*>(m_devices[i])) device->SetContextFrame(frame);
}

void CMenuManager::OnPointerEvent(int32_t event, CHudPointingDevice* device) {
    if (event == HUD_POINTER_EVENT_Activated) {
        AcquiredHandler(device);
        return;
    }
    if (event == HUD_POINTER_EVENT_Deactivated) {
        LostHandler(device);
        return;
    }
    // Other events go to the button found by a new search, not to the focused one, so they also
    // arrive while the focus is suspended.
    if (CCoolButton* item = FindItemUnderPointer(device)) item->OnPointerEvent(event, device);
}

}  // namespace brisko
