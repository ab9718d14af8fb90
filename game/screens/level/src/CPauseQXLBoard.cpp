/*
 * Runs the pause menu over a stopped and darkened level and tells the user when nobody is
 * detected. ActivateControls binds the menu entries, stops the background and the parent node's
 * children, and starts a lasting flash; DeactivateControls undoes this only when Result is
 * kResume. In between, OnUpdate steps the flash and the extra HUD items and measures how long both
 * side avatars have had no points. Past TimeForPlayerDetection the message, the warning and the
 * depth map appear, and they vanish once points return. Choose stores the Result that
 * DeactivateControls reads later.
 */
#include "levelscreens/CPauseQXLBoard.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "levelscreens/LevelScreenServices.h"
#include "wall/CAvatarManager.h"
#include "wall/CFlashManager.h"
#include "wall/CGameAvatar.h"
#include "wall/WallLinks.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/GameStateProbe.h"

namespace brisko {

namespace {

// Both values go to StartFlash: the first when the pause begins, the second when the game resumes.
constexpr int32_t kPausedTechnique = 2;
constexpr int32_t kDefaultTechnique = 3;

// A missing manager, missing avatars and avatars without points all give 0, and
// UpdatePlayerDetection treats them alike as nobody present.
int32_t SideAvatarPoints() {
    CAvatarManager* avatars = CAvatarManager::Get();
    if (!avatars) return 0;
    int32_t total = 0;
    for (CGameAvatar* avatar : {avatars->GetLeftAvatar(), avatars->GetRightAvatar()})
        if (avatar) total += avatar->GetPlayerPointCount();
    return total;
}

// The probe's line on the pause board: the no-player message's visibility state (5 once faded in),
// -1 without the message.
std::string DescribeNoPlayerMessage() {
    const CBoardManager* boards = CBoardManager::Get();
    CBaseClass* board = boards ? boards->GetCurrentBoard() : nullptr;
    if (!board || !board->IsKindOf("CPauseQXLBoard")) return {};
    const CHudBitmap* message = static_cast<CPauseQXLBoard*>(board)->GetNoPlayerMessage();
    return "pause.noplayer=" + std::to_string(message ? message->VisibilityState : -1) + "\n";
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CPauseQXLBoard, CBoardQXL, false)

void CPauseQXLBoard::RegisterProperties(CClassInfo* ci) {
    using C = CPauseQXLBoard;
    BRISKO_WALL_REGISTER_VALUE(float, BackgroundOpacity, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(CColor, BackgroundColor, CColor(0.0f, 0.0f, 0.0f, 1.0f));
    BRISKO_WALL_REGISTER_LINK(CFreeObject, LevelBackground)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, NoPlayerMessage);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, WarningMessage);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, WarningPlayerMissing);
    BRISKO_WALL_REGISTER_LINK(CHudDepthMap, DepthMap);
    BRISKO_WALL_REGISTER_VALUE(float, TimeForPlayerDetection, 1.5f);
}

CPauseQXLBoard::~CPauseQXLBoard() {
    ReleaseDepthImageData();
    for (CObjectRef* link : {&m_LevelBackground, &m_NoPlayerMessage, &m_WarningMessage, &m_WarningPlayerMissing,
                             &m_DepthMap})
        link->Reset();
}

::brisko::Result CPauseQXLBoard::Initialize() {
    if (Failed(CBoardQXL::Initialize())) return kGenericFailure;
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeNoPlayerMessage);
        probeAdded = true;
    }
    CObjectIdTable::Global().GetEntry("ID_FREE_OBJECT_BACKGROUND")->AddReference(this, FindProperty("LevelBackground"));
    if (CSceneFrame2d* root = GetBoardRootFrame2d()) {
        root->SetName("PauseQXLBoardFrame2d");
        root->SetId("ID_PAUSE_QXL_BOARD_SCENE_FRAME_2D");
    }
    return kOk;
}

::brisko::Result CPauseQXLBoard::Uninitialize() {
    ReleaseDepthImageData();
    return CBoardQXL::Uninitialize();
}

// The destructor, Uninitialize and DeactivateControls all call this, so repeated calls must do no
// harm. The member is cleared before the object is uninitialized, and a later call finds null and
// does nothing.
void CPauseQXLBoard::ReleaseDepthImageData() {
    if (CBaseClass* data = m_depthImageData) {
        m_depthImageData = nullptr;
        data->Uninitialize();
    }
}

CFlashManager* CPauseQXLBoard::GetFlashManager() const { return levelscreens::FlashManagerOfScene(GetBoardScene()); }

void CPauseQXLBoard::ActivateControls() {
    levelscreens::SetBackgroundSpeed(GetLevelBackground(), 0.0f);
    // These numbers identify menu entries. OnResumeChosen passes the same 1 to Choose to place the
    // validation effect, so the two must change together.
    BindEntry(1, this, &CPauseQXLBoard::OnResumeChosen);
    BindEntry(3, this, &CPauseQXLBoard::OnRecalibrateChosen);
    BindEntry(4, this, &CPauseQXLBoard::OnHelpChosen);
    BindEntry(5, this, &CPauseQXLBoard::OnBackToMenuChosen);
    BindEntry(6, this, &CPauseQXLBoard::OnQuitChosen);
    NoPlayerTime = 0.0f;
    CBoardQXL::ActivateControls();
    // A kResume left from an earlier pause would make DeactivateControls restart the level, so the
    // result is cleared each time the menu opens.
    Result = kNoResult;
    // The matching call with true is in DeactivateControls and runs only for kResume.
    if (CSceneNode* parent = GetParentNode2d()) parent->SetProcessChildren(false);
    if (CFlashManager* flash = GetFlashManager()) {
        flash->SetPausedFlashIntensity(GetBackgroundOpacity());
        flash->SetPausedFlashColor(GetBackgroundColor());
        // No rise and no fall: the darkening is whole at once and stays until another flash.
        flash->StartFlash(kPausedTechnique, 0.0f, 0.0f, 0.0f);
        // A step of zero length applies the flash now, without waiting for the first OnUpdate.
        flash->Update(0.0f);
    }
    ResetPlayerWait();
    levelscreens::HideNow(GetWarningPlayerMissing());
}

void CPauseQXLBoard::DeactivateControls() {
    // Released whatever was chosen; ShowNoPlayerMessage creates the data again when it is next
    // needed.
    ReleaseDepthImageData();
    if (Result == kResume) {
        levelscreens::SetBackgroundSpeed(GetLevelBackground(), 1.0f);
        if (CSceneNode* parent = GetParentNode2d()) parent->SetProcessChildren(true);
        if (CFlashManager* flash = GetFlashManager()) flash->StartFlash(kDefaultTechnique, 0.0f, 0.0f, 0.0f);
    }
    // Any other choice opens its screen over the still paused, darkened level.
    CBoardQXL::DeactivateControls();
}

void CPauseQXLBoard::OnUpdate(float dt) {
    CBoardQXL::OnUpdate(dt);
    if (CFlashManager* flash = GetFlashManager()) flash->Update(dt);
    UpdatePlayerDetection(dt);
    for (CHudItem* item : {static_cast<CHudItem*>(GetWarningMessage()), static_cast<CHudItem*>(GetNoPlayerMessage()),
                           static_cast<CHudItem*>(GetWarningPlayerMissing()), static_cast<CHudItem*>(GetDepthMap())})
        if (item) item->Update(dt);
    if (CHudDepthMap* depthMap = GetDepthMap()) FitFrameToAspectRatio(depthMap, 0.175f, 4.0f / 3.0f);
}

// While the menu still waits for a hand, or has just found one, the timer is held at 0. After
// that, any avatar point resets it and updates without points add dt. With a limit of 1.5 and
// steps of 0.5, the sum 1.5 is not yet over the limit, so the message comes on the fourth update,
// at 2.0.
void CPauseQXLBoard::UpdatePlayerDetection(float dt) {
    if (MenuState == MENU_STATE_WaitingForHand || MenuState == MENU_STATE_HandFound) {
        ResetPlayerWait();
        levelscreens::HideNow(GetWarningPlayerMissing());
        return;
    }
    if (SideAvatarPoints() > 0) {
        ResetPlayerWait();
        return;
    }
    NoPlayerTime += dt;
    // An unlinked warning counts as hidden, so the display still comes without it.
    CHudBitmap* warning = GetWarningMessage();
    const bool warningHidden = !warning || warning->VisibilityState == HUD_STATE_Hidden;
    // Once shown, the warning is no longer hidden, so this test stops the display from being
    // started again on each update.
    if (NoPlayerTime > GetTimeForPlayerDetection() && warningHidden) {
        ShowNoPlayerMessage();
        levelscreens::HideNow(GetWarningPlayerMissing());
    }
}

void CPauseQXLBoard::ShowNoPlayerMessage() {
    for (CHudItem* item : {static_cast<CHudItem*>(GetNoPlayerMessage()), static_cast<CHudItem*>(GetWarningMessage()),
                           static_cast<CHudItem*>(GetDepthMap())})
        if (item) item->Show(false);
    // Without a linked warning this method runs on every update past the limit; the null test
    // keeps it from creating another extractor each time.
    if (GetDepthMap() && !m_depthImageData) m_depthImageData = DepthExtractors().CreateDepthImageExtractor();
}

// A new absence has to last the full detection time again. WarningPlayerMissing is not touched
// here, so callers that want it gone hide it themselves. The depth data also stays, ready for the
// next display.
void CPauseQXLBoard::ResetPlayerWait() {
    NoPlayerTime = 0.0f;
    for (CHudItem* item : {static_cast<CHudItem*>(GetNoPlayerMessage()), static_cast<CHudItem*>(GetWarningMessage()),
                           static_cast<CHudItem*>(GetDepthMap())})
        levelscreens::HideNow(item);
}

// The depth map is last in the list and so is drawn over the two messages.
void CPauseQXLBoard::RenderUnderMenu() {
    for (CSceneNode* item : {static_cast<CSceneNode*>(GetNoPlayerMessage()),
                             static_cast<CSceneNode*>(GetWarningMessage()), static_cast<CSceneNode*>(GetDepthMap())})
        if (item) item->Render2d();
}

// Gives the extra items the same opacity as the menu entries, so that they fade together.
void CPauseQXLBoard::SetEntriesOpacity(float opacity) {
    for (CHudItem* item : {static_cast<CHudItem*>(GetNoPlayerMessage()), static_cast<CHudItem*>(GetWarningMessage()),
                           static_cast<CHudItem*>(GetWarningPlayerMissing()), static_cast<CHudItem*>(GetDepthMap())})
        if (item) item->SetOpacity(opacity);
    CBoardQXL::SetEntriesOpacity(opacity);
}

void CPauseQXLBoard::OnResumeChosen() {
    levelscreens::ForceDepthUIPointerDeactivation();
    Choose(1, kResume, true);
}

// Records a choice without closing the board: the effect moves over the entry and the menu enters
// its validating state. Result and BackRequested are set first, so they are in place when the
// state changes.
void CPauseQXLBoard::Choose(int32_t entry, int32_t result, bool back) {
    BackRequested = back;
    MoveValidationEffectOver(GetMenuEntry(entry));
    Result = result;
    SetMenuState(MENU_STATE_Validating);
}

}  // namespace brisko
