#pragma once
// One player side's running score during a level: the points in a text, a leader badge while
// the side is ahead and a blinking badge once it beats the level's stored best score.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "scene/CSceneNode.h"
#include "walllevel/CPlayerScore.h"

namespace brisko {

class CHudBitmap;
class CHudText;
class CLevelSelector;

class CScoreVisualGame : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CScoreVisualGame, CSceneNode)
public:
    CScoreVisualGame();
    ~CScoreVisualGame() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result Render() override;

    void Start(EAvatarSide side);
    void Stop();

    EAvatarSide GetAvatarSide() const { return m_side; }
    void SetAvatarSide(EAvatarSide v) { m_side = v; }
    CHudText* GetScoreText() const;
    void SetScoreText(CHudText* t);
    CHudBitmap* GetLeaderHud() const;
    void SetLeaderHud(CHudBitmap* b);
    CHudBitmap* GetHiScore() const;
    void SetHiScore(CHudBitmap* b);
    CBaseClass* GetLevel() const { return m_level.Get(); }
    void SetLevel(CBaseClass* level) { m_level.Set(level); }
    CLevelSelector* GetLevelSelector() const;
    void SetLevelSelector(CLevelSelector* s);

    bool IsActive() const { return m_active; }
    bool IsLeaderShown() const { return m_leaderShown; }
    int32_t GetCurrentPoints() const { return m_currentPoints; }
    int32_t GetHighScoreThreshold() const { return m_highScoreThreshold; }
    float GetBlinkTime() const { return m_blinkTime; }

private:
    // The side's avatar and both score records; false when one is missing.
    bool FindSide(CPlayerScore*& own, CPlayerScore*& other) const;
    bool HasAvatar() const;

    EAvatarSide m_side = AVATAR_SIDE_Left;
    CObjectRef m_scoreText;
    CObjectRef m_leaderHud;
    CObjectRef m_hiScore;
    CObjectRef m_level;
    CObjectRef m_levelSelector;
    bool m_leaderShown = false;
    bool m_active = false;
    int32_t m_currentPoints = 0;
    int32_t m_highScoreThreshold = 0;
    float m_blinkTime = 0.0f;
};

}  // namespace brisko
