#pragma once
// A picture shown for a fixed time while the game runs (introduction, warning, first run, end of
// level).
#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CHudBitmap;

class CShowImageBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CShowImageBoard, CBoard)
public:
    CShowImageBoard();
    ~CShowImageBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void OnOpen() override;
    Result Render() override;

    CHudBitmap* GetSplashBackgroundBitmap() const;
    void SetSplashBackgroundBitmap(CHudBitmap* b);
    float GetSplashTimeDuration() const { return m_duration; }
    void SetSplashTimeDuration(float v) { m_duration = v; }
    float GetTimeShown() const { return m_timeShown; }

private:
    CObjectRef m_bitmap;
    float m_duration = 5.0f;
    float m_timeShown = 0.0f;   // seconds, counted while open and while the game runs
};

}  // namespace brisko
