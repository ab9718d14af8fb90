/*
 * Runs a level on a board: it updates the level, watches whether players are tracked, and closes
 * when the level ends or a pause is due. OnUpdate does this work once the entry transition is
 * done; player changes reach OnUserActivated and OnUserDeactivated as depth bridge events or from
 * PollPlayers. Flags connect leaving and returning: PauseLevel sets LeftForPause, which makes
 * DeactivateControls hide the score visuals instead of stopping them, and PrepareResume sets
 * Resuming, which makes ActivateControls continue instead of starting afresh. PrepareResume or
 * RequestQuit therefore has to come before the controls are activated again.
 */
#include "levelscreens/CLevelBoard.h"

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "sound/CSound.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "pipeline/CViewport.h"
#include "scene/CSceneCamera.h"
#include "toolkit/CViewportWindow.h"
#include "widgets/CScoreVisualText.h"
#include "shell/ProcessState.h"
#include "levelscreens/LevelScreenServices.h"
#include "render/CRenderer.h"
#include "wall/CAvatarManager.h"
#include "wall/WallLinks.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

// Binding and removal both use these constants, so a handler is removed under the same name it was
// set with.
constexpr const char* kUserActivated = bridge::EventUserActivated;
constexpr const char* kUserDeactivated = bridge::EventUserDeactivated;
constexpr const char* kUserTransfered = bridge::EventUserTransfered;
// The bridge raises no camera-occlusion event: the handler is bound under the empty name.
constexpr const char* kCameraOcclusion = bridge::EventLevelScreenSignal;

// These are the types in which the left score visual is used; the right one is used only in
// Versus.
bool SingleCoopOrVersus(int32_t type) {
    return type == LEVEL_GAME_TYPE_Single || type == LEVEL_GAME_TYPE_Coop || type == LEVEL_GAME_TYPE_Versus;
}

// A missing avatar counts as one without points, so callers need no null test.
int32_t PointCount(const CGameAvatar* avatar) { return avatar ? avatar->GetPlayerPointCount() : 0; }

}  // namespace

BRISKO_IMPLEMENT_CLASS(CLevelBoard, CBoard, false)

void CLevelBoard::RegisterProperties(CClassInfo* ci) {
    using C = CLevelBoard;
    // Initialize looks these properties up by name, so a renamed link has to be renamed in its
    // table too.
    BRISKO_WALL_REGISTER_LINK(CSceneNode, BackgroundNode);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, SceneGraphRoot);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, WarningPlayerMissing)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerOne)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerTwo)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CQuillmoorGame, Game)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CScoreVisualGame, ScoreVisualLeft)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CScoreVisualGame, ScoreVisualRight)->SetSaved(false);
    CPropertyInfo* avatarParent = BRISKO_WALL_REGISTER_LINK(CSceneNode, AvatarParent);
    avatarParent->SetSaved(false);
    avatarParent->SetEditorFlag(0);
    CPropertyInfo* music = BRISKO_WALL_REGISTER_LINK(CSoundAsset, Music);
    music->SetSaved(false);
    music->SetEditorFlag(0);
    BRISKO_WALL_REGISTER_LINK(CPauseMenuData, PauseMenuData);
    BRISKO_WALL_REGISTER_LINK(CLevelEdition, LevelEdition);
    BRISKO_WALL_REGISTER_VALUE(int32_t, PauseUIActivationCount, 2);
    BRISKO_WALL_REGISTER_VALUE(float, ResetPauseUIActivationDuration, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, PauseVSTimerDuration, 3.0f);
    BRISKO_WALL_REGISTER_VALUE(float, WarningPauseVSTimerDuration, 1.0f);
}

CLevelBoard::CLevelBoard() {
    BRISKO_CONSTRUCT_CLASS();
    ResetState();
}

CLevelBoard::~CLevelBoard() {
    // Lists the same links as RegisterProperties and the table in Initialize; a new link belongs
    // in all three places.
    for (CObjectRef* link : {&m_BackgroundNode, &m_SceneGraphRoot, &m_WarningPlayerMissing, &m_PlayerOne,
                             &m_PlayerTwo, &m_Game, &m_ScoreVisualLeft, &m_ScoreVisualRight, &m_AvatarParent,
                             &m_Music, &m_PauseMenuData, &m_LevelEdition})
        link->Reset();
}

void CLevelBoard::ResetState() {
    PauseCountdown = 0.0f;
    PauseCountdownRunning = LeaveForTrackSelection = LevelStarted = Paused = OpenTutorial = false;
    LeftForPause = Resuming = QuitRequested = PlayerOnePresent = PlayerTwoPresent = false;
}

Result CLevelBoard::Initialize() {
    // Whatever failure code the base class returns, the caller sees kGenericFailure.
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    if (CApplication* app = GetProcessApplication(); app && app->GetSettings())
        app->GetSettings()->RegisterOption("TestWalls", false);
    static const struct {
        const char* property;
        const char* id;
    } kLinks[] = {
        {"BackgroundNode", "ID_BACKGROUND_SCENE"},
        {"SceneGraphRoot", "ID_SCENEGRAPH_ROOT"},
        {"PlayerOne", "ID_GAME_AVATAR"},
        {"PlayerTwo", "ID_GAME_AVATAR_TWO"},
        {"ScoreVisualLeft", "ID_SCORE_VISUAL_GAME_LEFT"},
        {"ScoreVisualRight", "ID_SCORE_VISUAL_GAME_RIGHT"},
        {"AvatarParent", "ID_AVATAR_SCENE"},
        {"Music", "ID_SOUND_LEVEL_MUSIC"},
        {"PauseMenuData", "ID_PAUSE_MENU_DATA"},
        {"Game", "ID_GAME"},
        {"LevelEdition", "ID_LEVEL_EDITION"},
        {"WarningPlayerMissing", "ID_WARNING_PLAYER_MISSING_HUD_BITMAP"},
    };
    CObjectIdTable& ids = CObjectIdTable::Global();
    // The links are tied to object ids through the global table instead of being fetched here, and
    // the rest of the board tests them for null before use.
    for (const auto& link : kLinks) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    return kOk;
}

Result CLevelBoard::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

CLevel* CLevelBoard::GetLevel() const { return levelscreens::LevelOfScene(GetBoardScene()); }

void CLevelBoard::HideWarning() { levelscreens::HideNow(GetWarningPlayerMissing()); }

void CLevelBoard::PauseLevel(bool openTutorial) {
    // Set before Close, because DeactivateControls reads it to tell a pause from a final leave. It
    // is set even without a level, whereas Paused and OpenTutorial change only when there is one
    // to pause.
    LeftForPause = true;
    HideWarning();
    if (CLevel* level = GetLevel()) {
        OpenTutorial = openTutorial;
        Paused = true;
        level->Pause();
    }
    Close(false);
}

void CLevelBoard::PrepareResume() {
    // With LeftForPause cleared, a later close counts as a final leave unless PauseLevel sets it
    // again.
    LeftForPause = false;
    Resuming = true;
    HideWarning();
}

void CLevelBoard::RequestQuit() {
    // Resuming together with QuitRequested makes ActivateControls skip both the fresh start and
    // the resume; the next OnUpdate after the entry transition then asks the application to exit.
    Resuming = true;
    QuitRequested = true;
}

void CLevelBoard::ClearPauseFlags() {
    LeftForPause = false;
    Resuming = false;
}

void CLevelBoard::OnCameraOcclusion() {
    LeaveForTrackSelection = true;
    Close(false);
}

void CLevelBoard::PublishLevelCompletion() {
    float ratio = 0.0f;
    const CSoundAsset* music = GetMusic();
    const CSound* sound = music ? music->GetSound() : nullptr;
    // Without the game there is no track time: the ratio stays 0.
    if (sound && sound->GetLength() > 0.0f && GetGame()) {
        // At 45 s of a 180 s track the ratio is 0.25; a track time of 200 s would give 1.11 and is
        // clamped to 1. The length test above keeps the division away from zero.
        ratio = GetGame()->GetTrackTime() / sound->GetLength();
        ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
    }
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetNamedFloat("LevelCompletion", ratio);
}

void CLevelBoard::OnUpdate(float dt) {
    // Published before the transition test, so the renderer also gets a value while the board is
    // still opening or closing.
    PublishLevelCompletion();
    if (GetTransitionState() != BOARD_TRANSITION_STATE_EntryTransitionDone) return;
    if (CLevel* level = GetLevel()) {
        LevelStarted = true;
        // Only the level stands still during a pause; the polling and the countdown below go on,
        // since they decide how the pause ends.
        if (!level->IsPaused()) level->Update(dt);
        UpdateDepthDevice();
        if (level->GetState() == LEVELS_STATE_ENDED) {
            if (CAvatarManager* avatars = CAvatarManager::Get()) {
                // The score steps are computed before the board closes, while the avatar manager
                // still gives the scores of this level.
                if (auto* left = dynamic_cast<CPlayerScore*>(avatars->GetLeftScore())) left->ComputeScoreStep();
                if (auto* right = dynamic_cast<CPlayerScore*>(avatars->GetRightScore())) right->ComputeScoreStep();
            }
            Close(false);
        }
        // Polling comes before the countdown, so a player who returns in this update stops the
        // countdown before it can close the board.
        PollPlayers();
        if (PauseCountdownRunning) {
            PauseCountdown += dt;
            // Without pause tuning the default PauseTimer holds.
            const float limit = GetPauseMenuData() ? GetPauseMenuData()->GetPauseTimer() : 10.0f;
            // The comparison is strict: with a limit of 10 and steps of 0.5 s, the 20th step
            // reaches exactly 10 and the 21st opens the pause. The fallback of 10 has to match the
            // PauseTimer default in CPauseMenuData.
            if (PauseCountdown > limit) PauseLevel(false);
        }
    } else if (CLevelEdition* edition = GetLevelEdition()) {
        // Reached only when the board scene has no running level, so an edition and a running
        // level are not updated in the same call.
        edition->Update(dt);
    }
    if (QuitRequested && GetGame()) {
        // Quitting is a final leave, so DeactivateControls has to take the branch that stops the
        // score visuals and removes the level's events.
        LeftForPause = false;
        CApplication* app = GetGame()->GetApplication();
        if (!app) app = GetProcessApplication();
        // Sets the quit flag and posts the close to the main window.
        if (app) app->RequestExit();
    }
}

void CLevelBoard::UpdateDepthDevice() {
    if (levelscreens::Option("DoUlvoUpdate")) return;
    CLevel* level = GetLevel();
    // Without the DoUlvoUpdate option, tracking runs only for the first 8 seconds of the level's
    // time cursor; at exactly 8.0 it still runs.
    if (!level || !(level->GetTimeCursor() > 8.0f)) return;
    IDepthBridge& bridge = DepthBridge();
    // This code is reached again in each later update, and the DeviceStarted test keeps StopDevice
    // from being repeated.
    if (levelscreens::HasDepthBridge() && bridge.DeviceStarted()) bridge.StopDevice();
    if (CGameAvatar* one = GetPlayerOne()) one->SetUpdated(false);
    if (CGameAvatar* two = GetPlayerTwo()) two->SetUpdated(false);
}

void CLevelBoard::OnOpen() {
    if (CQuillmoorGame* game = GetGame()) {
        CBaseClass* window = game->GetViewportWindow();
        CViewport* viewport = window && window->IsKindOf("CViewportWindow")
                                  ? static_cast<CViewportWindow*>(window)->GetViewport()
                                  : nullptr;
        CBaseClass* camera = game->GetGameCamera();
        // The camera is copied only if the window and the camera are of the expected classes,
        // which the static casts rely on, and the game has a level board.
        if (viewport && game->GetLevelBoard() && camera && camera->IsKindOf("CSceneCamera"))
            viewport->CopySceneCamera(static_cast<CSceneCamera*>(camera));
    }
    // An occlusion that closed the board earlier must not count for this opening.
    LeaveForTrackSelection = false;
}

void CLevelBoard::RemoveEvent(const char* name) {
    DepthBridge().RemoveEventCallback(name);
}

void CLevelBoard::BindPresenceEvents() {
    // These two handlers are kept apart from RegisterUserEvents because a pause removes just them
    // and a resume binds just them again. They capture this, so they have to be removed before the
    // board goes away.
    IDepthBridge& bridge = DepthBridge();
    bridge.SetEventCallback(kUserActivated, [this](int32_t user) { OnUserActivated(user); });
    bridge.SetEventCallback(kUserDeactivated, [this](int32_t user) { OnUserDeactivated(user); });
}

void CLevelBoard::RegisterUserEvents() {
    if (!levelscreens::HasDepthBridge()) return;
    BindPresenceEvents();
    IDepthBridge& bridge = DepthBridge();
    bridge.SetEventCallback(kUserTransfered, [this](int32_t) { OnUserTransfered(); });
    if (levelscreens::Option("SupportOcclusionInLevel"))
        bridge.SetEventCallback(kCameraOcclusion, [this](int32_t) { OnCameraOcclusion(); });
}

void CLevelBoard::HideVisual(CScoreVisualGame* visual) {
    if (visual) visual->Stop();
}

void CLevelBoard::ActivateControls() {
    CAvatarManager* avatars = CAvatarManager::Get();
    if (avatars) {
        // DeactivateControls switches the avatar node and both score texts off again, for a pause
        // as well as for a final leave.
        if (CSceneNode* node = avatars->GetAvatarNode()) node->SetProcessChildren(true);
        for (CBaseClass* text : {avatars->GetLeftText(), avatars->GetRightText()})
            if (text && text->IsKindOf("CScoreVisualText")) static_cast<CScoreVisualText*>(text)->SetIsShown(true);
    }
    // Starts the device that UpdateDepthDevice stops after 8 seconds; both depend on the same
    // option being off.
    if (!levelscreens::Option("DoUlvoUpdate") && levelscreens::HasDepthBridge()) DepthBridge().StartDevice();
    if (levelscreens::Option("DoRegisterUlvoEvents") && levelscreens::HasDepthUIPointer())
        DepthUIPointer().RegisterEvents();
    CLevel* level = GetLevel();
    // Three cases follow: a fresh start, a resume, and a requested quit, which does neither and
    // leaves Resuming set.
    if (!Resuming) {
        if (levelscreens::Option("BackgroundRemoval"))
            if (CSceneNode* background = GetBackgroundNode()) background->SetProcessChildren(true);
        if (levelscreens::Option("DoRegisterUlvoEvents")) RegisterUserEvents();
        if (CQuillmoorGame* game = GetGame()) game->ResetSceneFrames();
        if (avatars) avatars->ResetAvatars();
        // With LevelStarted false, player events are refused until OnUpdate runs after the entry
        // transition and sets it again.
        LevelStarted = Paused = PauseCountdownRunning = false;
        ShowScoreVisuals();
        // An update of 0 s lets the level process its start state without moving its time on.
        if (level) level->Update(0.0f);
    } else if (!QuitRequested) {
        if (levelscreens::HasDepthBridge()) BindPresenceEvents();
        // OnResume clears Resuming only when there is a level, so the flag is cleared once more
        // below for the case without one.
        OnResume();
        // Without a running level there is no game type: the visuals stay as they are.
        if (level) {
            const int32_t type = level->GetLevelGameType();
            if (CScoreVisualGame* left = GetScoreVisualLeft(); left && SingleCoopOrVersus(type)) left->SetHidden(false);
            if (CScoreVisualGame* right = GetScoreVisualRight(); right && type == LEVEL_GAME_TYPE_Versus)
                right->SetHidden(false);
        }
        Resuming = false;
    }
    HideWarning();
    // An existing avatar counts as present at first. CheckPlayers then looks at the point counts
    // too, so a level that opens with nobody tracked is paused at once and its countdown starts.
    PlayerOnePresent = GetPlayerOne() != nullptr;
    PlayerTwoPresent = GetPlayerTwo() != nullptr;
    CheckPlayers();
}

void CLevelBoard::DeactivateControls() {
    if (CAvatarManager* avatars = CAvatarManager::Get()) {
        if (CSceneNode* node = avatars->GetAvatarNode()) node->SetProcessChildren(false);
        for (CBaseClass* text : {avatars->GetLeftText(), avatars->GetRightText()})
            if (text && text->IsKindOf("CScoreVisualText")) static_cast<CScoreVisualText*>(text)->SetIsShown(false);
    }
    // The local named bridge does not disturb bridge::EventControllerCreated below, since name
    // lookup before :: ignores variables.
    const bool bridge = levelscreens::HasDepthBridge();
    if (levelscreens::Option("DoRegisterUlvoEvents") && bridge) {
        RemoveEvent(bridge::EventControllerCreated);
        RemoveEvent(bridge::EventControllerDestructed);
    }
    levelscreens::ForceDepthUIPointerDeactivation();
    if (!LeftForPause) {
        if (levelscreens::Option("BackgroundRemoval"))
            if (CSceneNode* background = GetBackgroundNode()) background->SetProcessChildren(false);
        // The events are removed only if OnUpdate has marked the level as started.
        // kCameraOcclusion is in the list whether or not its option had it bound.
        if (LevelStarted && bridge)
            for (const char* name : {kUserActivated, kUserDeactivated, kCameraOcclusion, kUserTransfered})
                RemoveEvent(name);
        LevelStarted = false;
        HideVisual(GetScoreVisualLeft());
        HideVisual(GetScoreVisualRight());
    } else {
        // For a pause the visuals are hidden, not stopped, and ActivateControls unhides the same
        // ones by the same game type tests, without calling Start again.
        if (CLevel* level = GetLevel()) {
            const int32_t type = level->GetLevelGameType();
            if (CScoreVisualGame* left = GetScoreVisualLeft(); left && SingleCoopOrVersus(type)) left->SetHidden(true);
            if (CScoreVisualGame* right = GetScoreVisualRight(); right && type == LEVEL_GAME_TYPE_Versus)
                right->SetHidden(true);
        }
        if (bridge) {
            // The transfer and occlusion handlers stay bound during the pause, which is why the
            // resume does not bind them again.
            RemoveEvent(kUserActivated);
            RemoveEvent(kUserDeactivated);
        }
    }
}

bool CLevelBoard::PlayerEventsAccepted() const {
    // Without the game the events are ignored.
    const CQuillmoorGame* game = GetGame();
    return game && game->IsRunning() && !game->IsPaused() && LevelStarted;
}

void CLevelBoard::OnUserDeactivated(int32_t user) {
    if (!PlayerEventsAccepted()) return;
    if (user == 1) PlayerOnePresent = false;
    if (user == 2) PlayerTwoPresent = false;
    // Each accepted loss of a player starts the wait from zero, before CheckPlayers decides
    // whether the countdown runs.
    PauseCountdown = 0.0f;
    CheckPlayers();
}

void CLevelBoard::OnUserActivated(int32_t user) {
    if (!PlayerEventsAccepted()) return;
    CGameAvatar* selected = user == 1 ? GetPlayerOne() : (user == 2 ? GetPlayerTwo() : nullptr);
    if (selected) selected->ResetState();
    // Comparing with the selected avatar marks only the side that came back; the other flag keeps
    // its value.
    if (GetPlayerOne() == selected) PlayerOnePresent = true;
    if (GetPlayerTwo() == selected) PlayerTwoPresent = true;
    // The warning is cleared here only when both are back, but a single returning player is enough
    // for the resume that follows.
    if (PlayerOnePresent && PlayerTwoPresent) ClearPlayerWarning();
    OnResume();
}

void CLevelBoard::OnUserTransfered() {
    if (CAvatarManager* avatars = CAvatarManager::Get()) avatars->ResetAvatars();
}

void CLevelBoard::CheckPlayers() {
    CLevel* level = GetLevel();
    // Without a running level there are no players to check.
    if (!level) return;
    const int32_t count1 = PointCount(GetPlayerOne());
    const int32_t count2 = PointCount(GetPlayerTwo());
    // One tracked and present player is enough to keep playing: point counts of 12 and 0 with both
    // flags set do not pause, while 0 and 0 do. Neither flag being set pauses whatever the counts
    // are.
    if ((count1 == 0 && count2 == 0) || (!PlayerOnePresent && !PlayerTwoPresent)) {
        // The countdown is started here and advanced in OnUpdate; OnResume stops it.
        PauseCountdownRunning = true;
        OnPause();
    }
    if (level->GetLevelGameType() == LEVEL_GAME_TYPE_Single) return;
    if (count1 > 0 && count2 > 0 && PlayerOnePresent && PlayerTwoPresent) return;
    if (CHudBitmap* warning = GetWarningPlayerMissing()) warning->Hide(true);
}

void CLevelBoard::ClearPlayerWarning() { HideWarning(); }

void CLevelBoard::PollPlayers() {
    if (!levelscreens::HasWebcamTracker()) return;
    if (CGameAvatar* one = GetPlayerOne()) {
        // The presence flag turns a steady count into a single event: once the loss is accepted
        // the flag is false and the next poll is quiet. If the event is refused, the flag stays as
        // it was and the next poll tries again.
        if (PlayerOnePresent && one->GetPlayerPointCount() == 0) OnUserDeactivated(1);
        if (!PlayerOnePresent && one->GetPlayerPointCount() > 0) OnUserActivated(1);
    }
    if (CGameAvatar* two = GetPlayerTwo()) {
        if (PlayerTwoPresent && two->GetPlayerPointCount() == 0) OnUserDeactivated(2);
        if (!PlayerTwoPresent && two->GetPlayerPointCount() > 0) OnUserActivated(2);
    }
}

void CLevelBoard::OnPause() {
    HideWarning();
    if (CLevel* level = GetLevel()) {
        // Unlike PauseLevel, this pauses the level in place: the board stays open, so OnUpdate can
        // still notice a returning player or let the countdown run out.
        Paused = true;
        OpenTutorial = false;
        level->Pause();
    }
}

void CLevelBoard::OnResume() {
    if (CLevel* level = GetLevel()) {
        // Stopping the countdown belongs to the resume; otherwise it would run on and close the
        // board in the middle of play.
        Paused = OpenTutorial = Resuming = PauseCountdownRunning = false;
        level->Resume();
    }
}

void CLevelBoard::ShowScoreVisuals() {
    CLevel* level = GetLevel();
    if (!level) return;
    CScoreVisualGame* left = GetScoreVisualLeft();
    CScoreVisualGame* right = GetScoreVisualRight();
    switch (level->GetLevelGameType()) {
    case LEVEL_GAME_TYPE_Single:
    case LEVEL_GAME_TYPE_Coop:
        if (left) left->Start(AVATAR_SIDE_Left);
        // Single and Coop share the left visual, so a right one still running from an earlier
        // Versus level is stopped.
        HideVisual(right);
        break;
    case LEVEL_GAME_TYPE_Versus:
        if (left) left->Start(AVATAR_SIDE_Left);
        if (right) right->Start(AVATAR_SIDE_Right);
        break;
    case LEVEL_GAME_TYPE_None:
        HideVisual(left);
        HideVisual(right);
        break;
    default: break;
    }
}

Result CLevelBoard::Render() {
    // The board draws only the warning itself and reports kOk even when that link is empty.
    if (CHudBitmap* warning = GetWarningPlayerMissing()) warning->Render2d();
    return kOk;
}

}  // namespace brisko
