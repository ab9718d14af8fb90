#pragma once
// The first screen after a finished level: over the dimmed level, each player's wall, gem and
// squid points and the total counted up; it closes itself after TotalTime.
#include "animation/CFreeObject.h"
#include "boards/CBoard.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "hud/CHudText.h"
#include "wall/WallFields.h"
#include "walllevel/CLevel.h"
#include "widgets/CHudScoreText.h"

namespace brisko {

class CScoreResultsBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CScoreResultsBoard, CBoard)
public:
    CScoreResultsBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CScoreResultsBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void ActivateControls() override;
    Result Render() override;

    BRISKO_WALL_LINK(CHudText, RightPlayerSquids)
    BRISKO_WALL_LINK(CHudText, LeftPlayerSquids)
    BRISKO_WALL_LINK(CHudText, RightPlayerGems)
    BRISKO_WALL_LINK(CHudText, LeftPlayerGems)
    BRISKO_WALL_LINK(CHudText, RightPlayerWalls)
    BRISKO_WALL_LINK(CHudText, LeftPlayerWalls)
    BRISKO_WALL_LINK(CHudScoreText, RightPlayerScore)
    BRISKO_WALL_LINK(CHudScoreText, LeftPlayerScore)
    BRISKO_WALL_LINK(CLevel, Level)
    BRISKO_WALL_VALUE(float, BackgroundOpacity, 1.0f)
    BRISKO_WALL_VALUE(CColor, BackgroundColor, CColor(0.0f, 0.0f, 0.0f, 1.0f))
    BRISKO_WALL_LINK(CFreeObject, LevelBackground)
    BRISKO_WALL_VALUE(float, TotalTime, 6.0f)

public:
    float ResultsElapsedTime = 0.0f;
};

}  // namespace brisko
