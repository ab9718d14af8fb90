#pragma once
// The screen on which a level is played: it drives the running level of its board scene,
// publishes the completion ratio, follows the players' presence, pauses by itself when nobody is
// present and leaves for the pause board when the pause lasts too long, and ends the level.
//
// The flow's names for the board's requests and flags: RequestPause is PauseLevel, ResumeLevel is
// PrepareResume, RequestApplicationQuit is RequestQuit; the left flag is LeaveForTrackSelection,
// the paused flag Paused, the tutorial request OpenTutorial; ClearPauseFlags clears LeftForPause
// and Resuming.
#include <cstdint>

#include "sound/CSoundAsset.h"
#include "boards/CBoard.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "levelscreens/CPauseMenuData.h"
#include "wall/CGameAvatar.h"
#include "wall/WallFields.h"
#include "wallgame/CQuillmoorGame.h"
#include "wallgame/GameBoards.h"
#include "walllevel/CLevelEdition.h"
#include "walllevel/CTutorial.h"
#include "widgets/CScoreVisualGame.h"

namespace brisko {

class CLevel;

class CLevelBoard : public CBoard, public ILevelBoardControl, public ITutorialLevelBoard {
    BRISKO_REFLECTED_CLASS(CLevelBoard, CBoard)
public:
    CLevelBoard();
    ~CLevelBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void OnOpen() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void OnPause() override;
    void OnResume() override;
    Result Render() override;

    CLevel* GetLevel() const;
    void PauseLevel(bool openTutorial) override;
    void PrepareResume();
    void RequestQuit();
    void OnCameraOcclusion();
    void OnUserActivated(int32_t user);
    void OnUserDeactivated(int32_t user);
    void OnUserTransfered();
    void PublishLevelCompletion();
    void CheckPlayers();
    void PollPlayers();
    void ClearPlayerWarning();
    void ShowScoreVisuals();
    void ResetState();

    // ILevelBoardControl
    CLevel* GetRunningLevel() const override { return GetLevel(); }
    bool GetLeftFlag() const override { return LeaveForTrackSelection; }
    bool GetPausedFlag() const override { return Paused; }
    bool GetTutorialRequestFlag() const override { return OpenTutorial; }
    void RequestPause(bool tutorial) override { PauseLevel(tutorial); }
    void ResumeLevel() override { PrepareResume(); }
    void ClearPauseFlags() override;
    void RequestApplicationQuit() override { RequestQuit(); }

    BRISKO_WALL_LINK(CSceneNode, BackgroundNode)
    BRISKO_WALL_LINK(CSceneNode, SceneGraphRoot)
    BRISKO_WALL_LINK(CHudBitmap, WarningPlayerMissing)
    BRISKO_WALL_LINK(CGameAvatar, PlayerOne)
    BRISKO_WALL_LINK(CGameAvatar, PlayerTwo)
    BRISKO_WALL_LINK(CQuillmoorGame, Game)
    BRISKO_WALL_LINK(CScoreVisualGame, ScoreVisualLeft)
    BRISKO_WALL_LINK(CScoreVisualGame, ScoreVisualRight)
    BRISKO_WALL_LINK(CSceneNode, AvatarParent)
    BRISKO_WALL_LINK(CSoundAsset, Music)
    BRISKO_WALL_LINK(CPauseMenuData, PauseMenuData)
    BRISKO_WALL_LINK(CLevelEdition, LevelEdition)
    BRISKO_WALL_VALUE(int32_t, PauseUIActivationCount, 2)
    BRISKO_WALL_VALUE(float, ResetPauseUIActivationDuration, 2.0f)
    BRISKO_WALL_VALUE(float, PauseVSTimerDuration, 3.0f)
    BRISKO_WALL_VALUE(float, WarningPauseVSTimerDuration, 1.0f)

public:
    // Run-time state.
    float PauseCountdown = 0.0f;
    bool PauseCountdownRunning = false;
    bool LeaveForTrackSelection = false;
    bool LevelStarted = false;
    bool Paused = false;
    bool OpenTutorial = false;
    bool LeftForPause = false;
    bool Resuming = false;
    bool QuitRequested = false;
    bool PlayerOnePresent = false;
    bool PlayerTwoPresent = false;

private:
    void UpdateDepthDevice();
    void RegisterUserEvents();
    void BindPresenceEvents();
    void RemoveEvent(const char* name);
    void HideVisual(CScoreVisualGame* visual);
    void HideWarning();
    bool PlayerEventsAccepted() const;
};

}  // namespace brisko
