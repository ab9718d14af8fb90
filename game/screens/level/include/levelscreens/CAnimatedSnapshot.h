#pragma once
// A snapshot picture that flies in from StartPercentage to its own position, with a frame bitmap
// drawn behind it and moved with it.
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "wall/WallFields.h"

namespace brisko {

class CAnimatedSnapshot : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CAnimatedSnapshot, CHudBitmap)
public:
    CAnimatedSnapshot();
    ~CAnimatedSnapshot() override;

    void Update(float elapsedSeconds) override;
    Result Render2d() override;
    void Show(bool immediate) override;
    void Hide(bool immediate) override;

    void StartAnimation();
    void ResetAnimation();

    BRISKO_WALL_LINK(CHudBitmap, Background)
    BRISKO_WALL_VALUE(CVector2, AnimationPercentageSpeed, CVector2(0.0f, 0.0f))
    BRISKO_WALL_VALUE(CVector2, StartPercentage, CVector2(0.0f, 0.0f))

public:
    float TargetX = 0.0f, TargetY = 0.0f;
    float DirectionX = 0.0f, DirectionY = 0.0f;
    bool Arrived = false;
    bool Animating = false;
};

}  // namespace brisko
