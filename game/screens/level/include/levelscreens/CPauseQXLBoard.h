#pragma once
// The pause menu over a paused level: it darkens the level through the level's flash manager,
// freezes the level background, stops the processing of its parent 2D node's children and, when
// nobody is seen for a while, shows a no-player message with the live camera picture. The game
// flow reads the chosen entry when the board has closed.
#include <cstdint>

#include "animation/CFreeObject.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "menus/CBoardQXL.h"
#include "wall/WallFields.h"
#include "wallgame/GameBoards.h"
#include "widgets/CHudDepthMap.h"

namespace brisko {

class CFlashManager;

class CPauseQXLBoard : public CBoardQXL, public IPauseChoice {
    BRISKO_REFLECTED_CLASS(CPauseQXLBoard, CBoardQXL)
public:
    // Codes of the chosen entry; kNoResult until one is chosen.
    enum : int32_t { kResume = 0, kBackToMenu = 1, kHelp = 2, kRecalibrate = 3, kQuit = 4, kNoResult = 5 };

    CPauseQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPauseQXLBoard() override;

    ::brisko::Result Initialize() override;
    ::brisko::Result Uninitialize() override;
    void OnUpdate(float dt) override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void RenderUnderMenu() override;
    void OnHandPointerFound() override { ResetPlayerWait(); }
    void OnHandPointerLost() override { ResetPlayerWait(); }
    void SetEntriesOpacity(float opacity) override;

    // IMenuBoardChoice and IPauseChoice: the game flow's reading and its keys.
    int32_t GetSelectedEntry() const override { return Result; }
    int32_t GetSelectedAction() const override { return Result; }
    void ChooseResume() override { OnResumeChosen(); }
    void ChooseLeave() override { OnBackToMenuChosen(); }

    void OnResumeChosen();
    void OnRecalibrateChosen() { Choose(3, kRecalibrate, false); }
    void OnHelpChosen() { Choose(4, kHelp, false); }
    void OnBackToMenuChosen() { Choose(5, kBackToMenu, false); }
    void OnQuitChosen() { Choose(6, kQuit, false); }

    // The level's flash manager of the board scene, or null.
    CFlashManager* GetFlashManager() const;
    void UpdatePlayerDetection(float dt);
    void ShowNoPlayerMessage();
    void ResetPlayerWait();
    // The camera picture's data object, held while the no-player display has shown it.
    CBaseClass* GetDepthImageData() const { return m_depthImageData; }

    BRISKO_WALL_VALUE(float, BackgroundOpacity, 1.0f)
    BRISKO_WALL_VALUE(CColor, BackgroundColor, CColor(0.0f, 0.0f, 0.0f, 1.0f))
    BRISKO_WALL_LINK(CFreeObject, LevelBackground)
    BRISKO_WALL_LINK(CHudBitmap, NoPlayerMessage)
    BRISKO_WALL_LINK(CHudBitmap, WarningMessage)
    BRISKO_WALL_LINK(CHudBitmap, WarningPlayerMissing)
    BRISKO_WALL_LINK(CHudDepthMap, DepthMap)
    BRISKO_WALL_VALUE(float, TimeForPlayerDetection, 1.5f)

public:
    int32_t Result = kNoResult;
    float NoPlayerTime = 0.0f;

private:
    void Choose(int32_t entry, int32_t result, bool back);
    void ReleaseDepthImageData();

    CBaseClass* m_depthImageData = nullptr;  // owned
};

}  // namespace brisko
