#pragma once
// The short countdown between the pause menu and the level: three step bitmaps, each drawn for a
// third of TimerDuration, then the board closes itself.
#include "boards/CBoard.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "wall/WallFields.h"

namespace brisko {

class CReturnToGameBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CReturnToGameBoard, CBoard)
public:
    CReturnToGameBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CReturnToGameBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void ActivateControls() override;
    Result Render() override;

    // The step bitmap drawn now: FirstStep, SecondStep or ThirdStep.
    CHudBitmap* CurrentStep() const;

    BRISKO_WALL_LINK(CHudBitmap, FirstStep)
    BRISKO_WALL_LINK(CHudBitmap, SecondStep)
    BRISKO_WALL_LINK(CHudBitmap, ThirdStep)
    BRISKO_WALL_VALUE(float, TimerDuration, 1.5f)

public:
    float RemainingTime = 0.0f;
};

}  // namespace brisko
