/*
 * Runs a menu board whose buttons are chosen by holding the pointer on one until the cursor gauge
 * is full. ActivateControls hangs the items under the board's root frame and picks the first
 * state; OnUpdate then advances the gauge, steps the state machine and updates the entries, and
 * Render draws the result. The usual path is title intro, active, validating, closing, with a
 * detour through hand lost, waiting and hand found when the pointer goes away. UpdateEntries runs
 * the callbacks bound to hovered entries, and ValidateEntry starts the closing path. MenuState,
 * the first entry's opacity and the level selection manager's gauge are shared by nearly all these
 * steps.
 */
#include "menus/CBoardQXL.h"

#include <cmath>

#include "shell/CGame.h"
#include "sound/CSound.h"
#include "sound/CSoundAsset.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudCursor.h"
#include "hud/CHudGauge.h"
#include "hud/CMousePointingDevice.h"
#include "render/CShaderEffect.h"
#include "wall/CGameAvatar.h"
#include "wall/WallLinks.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/GameStateProbe.h"
#include "wallgame/CLevelSelectionManager.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/CMenuManager.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

struct IdLink {
    const char* property;
    const char* id;
};
// Initialize looks up each property by name and ties it to the object id beside it, so a name here
// must match one registered in RegisterProperties.
constexpr IdLink kLinks[] = {
    {"UIHelper", "ID_HUD_MENU_HAND_HELPER"}, {"SceneGraphRoot", "ID_SCENEGRAPH_ROOT"}, {"Game", "ID_GAME"},
    {"PlayerOne", "ID_GAME_AVATAR"},        {"PlayerTwo", "ID_GAME_AVATAR_TWO"},
};

// The gauge is fetched anew on each call and is null without a level selection manager, so callers
// test the result.
CHudGauge* CursorGauge() {
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    return selection ? selection->GetHudCursorGauge() : nullptr;
}

// A sound still playing is stopped first, so it starts again from a fresh Play. A missing asset or
// sound is passed over in silence.
void PlayAnew(CSoundAsset* asset) {
    CSound* sound = asset ? asset->GetSound() : nullptr;
    if (!sound) return;
    if (sound->GetInstance().IsPlaying()) sound->Stop();
    sound->Play(false);
}

// The probe's line for a menu board on show: its state, and whether its title and entries have
// stopped appearing, disappearing and fading.
std::string DescribeMenuBoard() {
    const CBoardManager* boards = CBoardManager::Get();
    CBaseClass* board = boards ? boards->GetCurrentBoard() : nullptr;
    // The kind test guards the cast below it; for any other board the section stays empty.
    if (!board || !board->IsKindOf("CBoardQXL")) return {};
    const auto* menu = static_cast<const CBoardQXL*>(board);
    const CCoolButton* first = menu->GetMenuEntry1();
    // The first entry speaks for the fade because SetEntriesOpacity gives all entries the same
    // value. A menu dimmed to 0.2 therefore reports still=0, and a board with no first entry
    // counts as not fading.
    bool still = !first || first->GetOpacity() == 1.0f;
    const auto settled = [](const CHudItem* item) {
        const int32_t v = item->VisibilityState;
        return v == HUD_STATE_Hidden || v == HUD_STATE_Visible || v == HUD_STATE_VisibleUntilAutoHide;
    };
    if (const CHudBitmap* title = menu->GetTitleItem()) still = still && settled(title);
    for (int32_t i = 1; i <= CBoardQXL::kEntryCount; ++i)
        if (const CCoolButton* entry = menu->GetMenuEntry(i)) still = still && settled(entry);
    return "menu.board.state=" + std::to_string(menu->MenuState) + " still=" + (still ? "1" : "0") + "\n";
}

}  // namespace

uint32_t CBoardQXL::ShowMenuCursorBit = 0;

BRISKO_IMPLEMENT_CLASS(CBoardQXL, CBoard, false)

void CBoardQXL::RegisterProperties(CClassInfo* ci) {
    using C = CBoardQXL;
    // The links marked as not saved are the same five that kLinks ties to object ids.
    BRISKO_WALL_REGISTER_LINK(CHudHandHelper, UIHelper)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, SceneGraphRoot)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, TopAndBottomMargins, 10);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PercentageVerticalSpacing, 10);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PercentageRightAlign, 75);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PercentageLeftAlign, 50);
    RegisterFlagProperty(ci, "ShowMenuCursor", ShowMenuCursorBit);
    BRISKO_WALL_REGISTER_LINK(CGame, Game)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerOne)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerTwo)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, MenuEntry1);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, MenuEntry2);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, MenuEntry3);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, MenuEntry4);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, MenuEntry5);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, MenuEntry6);
    BRISKO_WALL_REGISTER_LINK(CHudCustomShaderBitmap, ValidationEffect);
    // Measured in the unit of the frame time: with 0.5, a validation that has run for 0.25 is half
    // done.
    BRISKO_WALL_REGISTER_VALUE(float, ValidationEffectTime, 0.5f);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, TitleItem);
}

CBoardQXL::CBoardQXL() {
    BRISKO_CONSTRUCT_CLASS();
    SetFlag(ShowMenuCursorBit, true);
    // Idle has no entry action in SetMenuState, so no item needs to be linked yet.
    SetMenuState(MENU_STATE_Idle);
}

// The list covers the thirteen links registered above.
CBoardQXL::~CBoardQXL() {
    for (CObjectRef* r : {&m_UIHelper, &m_SceneGraphRoot, &m_Game, &m_PlayerOne, &m_PlayerTwo, &m_MenuEntry1,
                          &m_MenuEntry2, &m_MenuEntry3, &m_MenuEntry4, &m_MenuEntry5, &m_MenuEntry6,
                          &m_ValidationEffect, &m_TitleItem})
        r->Reset();
}

Result CBoardQXL::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const IdLink& link : kLinks) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    // The flag is static, so the section is added once however many boards are initialized. One is
    // enough, because DescribeMenuBoard asks the board manager for the current board each time.
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeMenuBoard);
        probeAdded = true;
    }
    return kOk;
}

Result CBoardQXL::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

// Entries are numbered from 1. A number outside 1 to 6 gives null just as an unset entry does, so
// callers need a single test for both.
CCoolButton* CBoardQXL::GetMenuEntry(int32_t number) const {
    switch (number) {
    case 1: return GetMenuEntry1();
    case 2: return GetMenuEntry2();
    case 3: return GetMenuEntry3();
    case 4: return GetMenuEntry4();
    case 5: return GetMenuEntry5();
    case 6: return GetMenuEntry6();
    default: return nullptr;
    }
}

void CBoardQXL::SetMenuEntry(int32_t number, CCoolButton* entry) {
    switch (number) {
    case 1: SetMenuEntry1(entry); break;
    case 2: SetMenuEntry2(entry); break;
    case 3: SetMenuEntry3(entry); break;
    case 4: SetMenuEntry4(entry); break;
    case 5: SetMenuEntry5(entry); break;
    case 6: SetMenuEntry6(entry); break;
    default: break;
    }
}

// Puts an item into its starting visibility and under the given frame. An item that is not a
// CHudItem is only updated and moved, as the show and interaction flags have no meaning for it. A
// null frame leaves the item without a parent.
void AttachMenuItem(CSceneFrame2d* item, CSceneFrame2d* frame, bool show, bool immediate, bool interactive) {
    if (!item) return;
    auto* hud = item->IsKindOf("CHudItem") ? static_cast<CHudItem*>(item) : nullptr;
    // The class name is compared exactly, so a class derived from CHudGauge is not emptied here.
    if (item->GetClassName() == "CHudGauge") static_cast<CHudGauge*>(item)->ResetToEmpty();
    if (hud) {
        if (show) hud->Show(immediate);
        else hud->Hide(immediate);
    }
    item->Update(0.0f);
    // An item already under the frame is left where it is, so activating the board again does not
    // add it twice. Otherwise it leaves its old parent before joining the new one.
    if (item->GetParent() != frame) {
        if (CSceneNode* old = item->GetParent()) old->RemoveChild(item);
        if (frame) frame->AddChild(item);
    }
    if (hud) hud->SetInteractsWithCursor(interactive);
}

// Moves by at most |speed| * dt and returns the target itself once it is within that step, so
// callers may compare the result with ==. From 0.9 towards 1.0 at speed 2 and dt 0.1 the step is
// 0.2, which covers the gap and gives exactly 1.0. With dt 0 the value does not change.
float MoveTowardsFloat(float current, float target, float speed, float dt) {
    const float step = std::fabs(speed) * dt;
    if (std::fabs(target - current) <= step) return target;
    return target > current ? current + step : current - step;
}

bool CBoardQXL::DepthPointerActive() const {
    const IDepthUIPointer& pointer = DepthUIPointer();
    return pointer.Exists() && pointer.Active();
}

void CBoardQXL::ActivateControls() {
    BackRequested = false;
    MenuWasActive = false;
    CSceneFrame2d* root = GetBoardRootFrame2d();
    AttachMenuItem(GetUIHelper(), root, false, true, false);
    for (int32_t i = 1; i <= kEntryCount; ++i) AttachMenuItem(GetMenuEntry(i), root, true, false, true);
    AttachMenuItem(GetValidationEffect(), root, false, true, false);
    AttachMenuItem(GetTitleItem(), root, true, false, false);
    ResetValidationEffect();
    // The title's position at this moment becomes the end point of the intro, so UpdateTitleIntro
    // waits only if the title has since been put at a lower X.
    if (CHudBitmap* title = GetTitleItem()) TitleTargetPercentageX = title->GetPercentageX();

    if (DepthUIPointer().Exists()) DepthUIPointer().RegisterControllerEvents();
    // The callback captures this board, which is why DeactivateControls removes it again.
    if (DepthBridge().Exists())
        DepthBridge().SetEventCallback(bridge::EventUserActivated, [this](int32_t user) { OnUserActivated(user); });

    if (CMenuManager* menus = CMenuManager::Get()) {
        menus->ResetFocus();
        menus->SetContextFrame(root);
    }
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    // The gauge is emptied before the UpdateEntries call at the end, which would run the callback
    // of a hovered entry if the gauge still stood at 1.0 from earlier use.
    if (CHudGauge* gauge = CursorGauge()) {
        gauge->SetTargetGaugePercentage(0.0f);
        gauge->SnapToTarget(true);
    }
    if (selection) selection->PrepareBoardInput(root);
    CMousePointingDevice* mouse = selection ? selection->GetMouseDevice() : nullptr;
    if (mouse) mouse->EventHandler.Bind(this, &CBoardQXL::OnPointerEvent);

    // A mouse device that merely exists is enough to begin here, while the waiting state asks that
    // it be active. A depth pointer must be active in both places.
    if (mouse || DepthPointerActive()) {
        SetMenuState(MENU_STATE_TitleIntro);
    } else {
        SetMenuState(MENU_STATE_WaitingForHand);
        for (int32_t i = 1; i <= kEntryCount; ++i)
            if (CCoolButton* entry = GetMenuEntry(i)) entry->Hide(true);
    }
    UpdateEntries(0.0f);
    FastGauge = false;
    ValidationTime = 0.0f;
}

void CBoardQXL::DeactivateControls() {
    // Assigned directly, without SetMenuState; Idle has no entry action to run.
    MenuState = MENU_STATE_Idle;
    for (int32_t i = 1; i <= kEntryCount; ++i)
        if (CCoolButton* entry = GetMenuEntry(i)) {
            // UpdateEntries fires on Hovered, so a stale hover must not survive until the board is
            // activated again.
            entry->HoverProgress = 0.0f;
            entry->Hovered = false;
        }
    if (CMenuManager* menus = CMenuManager::Get()) menus->SetContextFrame(nullptr);
    if (DepthBridge().Exists())
        for (const char* event :
             {bridge::EventUserActivated, bridge::EventControllerCreated, bridge::EventControllerDestructed})
            DepthBridge().RemoveEventCallback(event);
}

// The order matters: the gauge moves first, so a gauge that fills in this frame can fire in this
// frame, and the state steps before UpdateEntries, so a move to closing is already seen there.
void CBoardQXL::OnUpdate(float dt) {
    if (CHudBitmap* title = GetTitleItem()) title->Update(dt);
    // After a click the gauge runs six times as fast: a dt of 0.02 counts as 0.12.
    if (CHudGauge* gauge = CursorGauge()) gauge->Update(FastGauge ? dt * 6.0f : dt);
    StepState(dt);
    if (CHudHandHelper* helper = GetUIHelper()) helper->Update(dt);
    UpdateEntries(dt);
}

// Slides the title to the right at 250 percentage points per unit of time, then shows the cursor
// and makes the menu active. With dt 0.02 it moves 5 points a call, so going from -20 to 50 takes
// about 14 calls. A board without a title passes through at once.
void CBoardQXL::UpdateTitleIntro(float dt) {
    CHudBitmap* title = GetTitleItem();
    bool arrived = true;
    if (title) {
        const float next = MoveTowardsFloat(title->GetPercentageX(), TitleTargetPercentageX, 250.0f, dt);
        // Only a title left of its target keeps the intro going; one at or beyond it is put on the
        // target in a single step.
        if (TitleTargetPercentageX > next) {
            arrived = false;
            title->SetPercentageX(next);
        } else {
            title->SetPercentageX(TitleTargetPercentageX);
        }
        title->InvalidateTransform();
    }
    if (!arrived) return;
    if (CLevelSelectionManager* selection = CLevelSelectionManager::Get()) selection->ShowCursorAndGauge();
    SetMenuState(MENU_STATE_Active);
}

// Does the per-frame work of the current state and decides when to leave it. One state is handled
// per call, so a newly entered state gets its first step on the next update.
void CBoardQXL::StepState(float dt) {
    CMenuManager* menus = CMenuManager::Get();
    switch (MenuState) {
    case MENU_STATE_TitleIntro:
        // The shared opacity lives on the first entry: without it the menu never starts.
        if (GetMenuEntry1()) UpdateTitleIntro(dt);
        break;
    case MENU_STATE_HandLost:
        DimMenu(dt);
        // DimMenu has already moved the opacity, so this call with dt 0 only asks whether 0.2 has
        // been reached. Starting from 1.0 at speed 2 that takes 0.4 units of time.
        if (FadeMenuTowards(0.2f, 0.0f)) SetMenuState(MENU_STATE_WaitingForHand);
        break;
    case MENU_STATE_WaitingForHand: {
        DimMenu(dt);
        CLevelSelectionManager* selection = CLevelSelectionManager::Get();
        CMousePointingDevice* mouse = selection ? selection->GetMouseDevice() : nullptr;
        const bool depth = DepthUIPointer().Exists();
        // When a depth pointer exists it alone decides, even if a mouse is active; the mouse
        // counts only in its absence.
        if (depth ? DepthPointerActive() : (mouse && mouse->IsActive())) SetMenuState(MENU_STATE_HandFound);
        break;
    }
    case MENU_STATE_HandFound:
        RestoreMenu(dt);
        if (FadeMenuTowards(1.0f, 0.0f)) {
            if (menus) menus->ResetFocus();
            // A pointer lost after the menu was active returns straight to it; one lost earlier
            // leads through the title intro, which shows the cursor itself.
            if (MenuWasActive) {
                SetMenuState(MENU_STATE_Active);
                if (CLevelSelectionManager* selection = CLevelSelectionManager::Get()) selection->ShowCursorAndGauge();
            } else {
                SetMenuState(MENU_STATE_TitleIntro);
            }
        }
        break;
    case MENU_STATE_Active: RestoreMenu(dt); break;
    case MENU_STATE_Validating: {
        RestoreMenu(dt);
        if (menus) menus->Update(dt);
        ValidationTime += dt;
        const float progress = UpdateValidationEffect(ValidationTime);
        CCoolButton* first = GetMenuEntry1();
        // Closing needs both the finished effect and a first entry that is no longer disappearing.
        // The exact comparison works because UpdateValidationEffect clamps its result to 1.0.
        if (first && first->VisibilityState != HUD_STATE_Disappearing && progress == 1.0f) {
            SetMenuState(MENU_STATE_Closing);
            ValidationTime = 0.0f;
        }
        break;
    }
    default: break;
    }
}

// Runs the one-time actions of entering a state. Setting the current state again does nothing, so
// the exit sound is not restarted by repeated calls. MenuState is written before the actions, so
// code they reach already sees the new state.
void CBoardQXL::SetMenuState(int32_t state) {
    if (state == MenuState) return;
    MenuState = state;
    CMenuManager* menus = CMenuManager::Get();
    switch (state) {
    case MENU_STATE_TitleIntro:
        if (CHudHandHelper* helper = GetUIHelper()) helper->Hide(true);
        break;
    case MENU_STATE_HandLost:
        if (menus) menus->SuspendFocus(false, false);
        break;
    case MENU_STATE_HandFound:
        if (menus) menus->PointerReturned = true;
        if (CHudHandHelper* helper = GetUIHelper()) helper->Hide(false);
        break;
    // Remembered until the next ActivateControls, so that HandFound can skip the intro.
    case MENU_STATE_Active: MenuWasActive = true; break;
    case MENU_STATE_Validating:
        if (menus) {
            menus->SuspendFocus(false, false);
            PlayAnew(menus->GetExitingEffect());
        }
        HideAllEntries();
        if (CHudBitmap* title = GetTitleItem()) {
            // The update with no elapsed time lets the title take up its new visibility without
            // advancing it.
            title->Hide(false);
            title->Update(0.0f);
        }
        if (CHudCustomShaderBitmap* effect = GetValidationEffect()) {
            effect->Show(true);
            effect->Update(0.0f);
        }
        break;
    case MENU_STATE_Closing:
        if (menus) menus->PointerReturned = true;
        Close(false);
        break;
    default: break;
    }
}

// Each entry is shown at once before its opacity is set, so a fade also brings back entries that
// were hidden.
void CBoardQXL::SetEntriesOpacity(float opacity) {
    for (int32_t i = 1; i <= kEntryCount; ++i)
        if (CCoolButton* entry = GetMenuEntry(i)) {
            entry->Show(true);
            entry->SetOpacity(opacity);
        }
}

// Updates the entries, then runs the callbacks of hovered entries while the gauge is full. A gauge
// that stays at 1.0 fires again on the next update unless the callback changes the state or the
// hover ends, so callbacks must bear repeated calls.
void CBoardQXL::UpdateEntries(float dt) {
    for (int32_t i = 1; i <= kEntryCount; ++i)
        if (CCoolButton* entry = GetMenuEntry(i)) entry->Update(dt);
    CHudGauge* gauge = CursorGauge();
    // Without a gauge nothing fires.
    if (!gauge) return;
    // The faster filling started by a click lasts until the gauge is empty again.
    if (gauge->currentGaugePercentage == 0.0f) FastGauge = false;
    // A choice has been made by now, so a gauge that is still full must not trigger another.
    if (MenuState == MENU_STATE_Validating || MenuState == MENU_STATE_Closing) return;
    if (gauge->currentGaugePercentage != 1.0f) return;
    for (int32_t i = 1; i <= kEntryCount; ++i) {
        CCoolButton* entry = GetMenuEntry(i);
        // Entries 1 to 6 use slots 0 to 5.
        EntryCallback& callback = EntryCallbacks[static_cast<size_t>(i - 1)];
        if (entry && entry->Hovered && !callback.IsEmpty()) callback();
    }
}

void CBoardQXL::OnPointerEvent(int32_t event, CHudPointingDevice* device) {
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    // Moving the mouse while the menu has no pointer counts as the pointer coming back. The event
    // is rewritten before the switch, so the normal Activated handling does the rest.
    if (event == HUD_POINTER_EVENT_Move && selection &&
        device == static_cast<CHudPointingDevice*>(selection->GetMouseDevice()) &&
        (MenuState == MENU_STATE_HandLost || MenuState == MENU_STATE_WaitingForHand))
        event = HUD_POINTER_EVENT_Activated;
    switch (event) {
    case HUD_POINTER_EVENT_Click: FastGauge = true; break;
    case HUD_POINTER_EVENT_Activated:
        if (CHudHandHelper* helper = GetUIHelper()) helper->Hide(false);
        // Relies on the numeric order of the states: those numbered from HandFound onwards ignore
        // a pointer that reports itself again.
        if (MenuState < MENU_STATE_HandFound) {
            SetMenuState(MENU_STATE_HandFound);
            OnHandPointerFound();
        }
        break;
    case HUD_POINTER_EVENT_Deactivated:
        if (CHudHandHelper* helper = GetUIHelper()) helper->Show(false);
        // Losing the pointer does not interrupt a menu that is validating or closing, though the
        // cursor and gauge below are hidden in those states too.
        if (MenuState != MENU_STATE_Validating && MenuState != MENU_STATE_Closing) {
            SetMenuState(MENU_STATE_HandLost);
            OnHandPointerLost();
        }
        if (selection) {
            if (CHudCursor* cursor = selection->GetHudCursor()) cursor->Hide(false);
            if (CHudGauge* gauge = selection->GetHudCursorGauge()) gauge->Hide(false);
        }
        break;
    default: break;
    }
    // A mouse movement that counted as pointer found reaches the menu manager as that event.
    if (CMenuManager* menus = CMenuManager::Get()) menus->OnPointerEvent(event, device);
}

// Users 1 and 2 map to the two avatars; any other number is ignored.
void CBoardQXL::OnUserActivated(int32_t user) {
    CGameAvatar* avatar = user == 1 ? GetPlayerOne() : user == 2 ? GetPlayerTwo() : nullptr;
    if (avatar) avatar->ResetState();
}

// Draws from back to front. RenderUnderMenu and RenderOverMenu mark the two places where extra
// drawing fits in, and the cursor comes last so that nothing here covers it.
Result CBoardQXL::Render() {
    RenderUnderMenu();
    for (int32_t i = 1; i <= kEntryCount; ++i)
        if (CCoolButton* entry = GetMenuEntry(i); entry && !entry->IsHidden()) entry->Render2d();
    if (CHudHandHelper* helper = GetUIHelper(); helper && helper->VisibilityState != HUD_STATE_Hidden)
        helper->Render2d();
    if (CHudBitmap* title = GetTitleItem()) title->Render2d();
    RenderOverMenu();
    if (CHudCustomShaderBitmap* effect = GetValidationEffect()) effect->Render2d();
    if (MenuState != MENU_STATE_Validating && GetShowMenuCursor())
        if (CLevelSelectionManager* selection = CLevelSelectionManager::Get()) selection->DrawCursorAndGauge();
    return kOk;
}

// Copies only the percentage position; the effect keeps its own size and pixel offset.
void CBoardQXL::MoveValidationEffectOver(CCoolButton* entry) {
    CHudCustomShaderBitmap* effect = GetValidationEffect();
    if (!effect || !entry) return;
    effect->SetPercentageX(entry->GetPercentageX());
    effect->InvalidateTransform();
    effect->SetPercentageY(entry->GetPercentageY());
    effect->InvalidateTransform();
}

// The effect is moved first because entering Validating shows it. A number with no entry leaves
// the effect where it was but still starts the validation.
void CBoardQXL::ValidateEntry(int32_t number) {
    MoveValidationEffectOver(GetMenuEntry(number));
    SetMenuState(MENU_STATE_Validating);
}

// Turns elapsed time into a progress from 0 to 1 and passes it to the shader; 0.2 of a 0.5 limit
// gives 0.4. Without an effect or shader it reports 1.0, so StepState does not wait for an effect
// that cannot be drawn.
float CBoardQXL::UpdateValidationEffect(float time) {
    CHudCustomShaderBitmap* effect = GetValidationEffect();
    CShaderEffect* shader = effect ? effect->GetCustomShader() : nullptr;
    if (!shader) return 1.0f;
    const float limit = GetValidationEffectTime();
    // A non-positive effect time is over at once (0/0 would give no number).
    float progress = limit > 0.0f ? time / limit : 1.0f;
    progress = progress < 0.0f ? 0.0f : progress > 1.0f ? 1.0f : progress;
    shader->SetFloatByName("Lerper", progress);
    return progress;
}

void CBoardQXL::ResetValidationEffect() {
    CHudCustomShaderBitmap* effect = GetValidationEffect();
    if (CShaderEffect* shader = effect ? effect->GetCustomShader() : nullptr) shader->SetFloatByName("Lerper", 0.0f);
}

// Moves the whole menu one step, taking the first entry's opacity as the starting point for all
// entries and the title. Returns true once the target is reached exactly, and false when there is
// no first entry.
bool CBoardQXL::FadeMenuTowards(float target, float dt) {
    CCoolButton* first = GetMenuEntry1();
    if (!first) return false;
    const float next = MoveTowardsFloat(first->GetOpacity(), target, 2.0f, dt);
    SetEntriesOpacity(next);
    if (CHudBitmap* title = GetTitleItem()) title->SetOpacity(next);
    return next == target;
}

void CBoardQXL::DimMenu(float dt) {
    // Called on every frame of the dimmed states, so Show is requested only from the fully hidden
    // state and not again while the helper is appearing. RestoreMenu does the reverse from the
    // fully visible state.
    if (CHudHandHelper* helper = GetUIHelper(); helper && helper->VisibilityState == HUD_STATE_Hidden)
        helper->Show(false);
    FadeMenuTowards(0.2f, dt);
}

void CBoardQXL::RestoreMenu(float dt) {
    if (CHudHandHelper* helper = GetUIHelper(); helper && helper->VisibilityState == HUD_STATE_Visible)
        helper->Hide(false);
    FadeMenuTowards(1.0f, dt);
}

void CBoardQXL::HideAllEntries() {
    for (int32_t i = 1; i <= kEntryCount; ++i)
        if (CCoolButton* entry = GetMenuEntry(i)) {
            entry->Hide(false);
            entry->Update(0.0f);
        }
}

// Does nothing unless the scene is of the one kind that carries menu music, which also makes the
// cast below valid.
void CBoardQXL::SetMenuMusicPlaying(bool play) {
    CBaseClass* scene = GetBoardScene();
    if (!scene || !scene->IsKindOf("CQuillmoorMenuBoardScene")) return;
    CSoundAsset* music = static_cast<CQuillmoorMenuBoardScene*>(scene)->GetMenuMusic();
    CSound* sound = music ? music->GetSound() : nullptr;
    if (!sound) return;
    if (play) sound->Play(false);
    else sound->Stop();
}

}  // namespace brisko
