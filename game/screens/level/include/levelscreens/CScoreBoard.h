/*
 * Holds the display links, explosion tuning and running state of a result board on top of CBoard.
 * The BRISKO_WALL fields are links and values with defaults, while the public counters and the
 * four scene roots are working state that starts at zero, false or null. Hit effects are kept in a
 * reference array tied to this board, and the HitEffects methods are the public way to it.
 */
#pragma once
// The end-of-level screen of the winner: the score counted up, the stars of the score step, a
// best-score marker when the stored best was beaten, a congratulation and the caption, applause
// and explosions in the 3D scene; on opening it updates the level's high-score entry and
// rewrites the high-score file.
#include <cstdint>

#include "sound/CSoundAsset.h"
#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "wall/CHitEffect.h"
#include "wall/WallFields.h"
#include "widgets/CHudScoreText.h"
#include "widgets/CHudStars.h"

namespace brisko {

class CScoreBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CScoreBoard, CBoard)
public:
    CScoreBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CScoreBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void OnOpen() override;
    void OnClose() override;
    Result Render() override;

    static void HideHudItems(CSceneNode* sideRoot);
    void PrepareScoreDisplay();
    void SaveHighScore();
    void UpdateExplosions(float dt);

    // The count is cast to int32_t, the index type the other HitEffects methods take, so loops
    // over the effects need no mixed-sign comparison.
    int32_t GetHitEffectsCount() const { return static_cast<int32_t>(m_hitEffects.Count()); }
    CHitEffect* GetHitEffectsAt(int32_t index) const;
    void SetHitEffectsAt(int32_t index, CHitEffect* effect);
    void AddHitEffects(CHitEffect* effect) { m_hitEffects.Add(effect); }
    void InsertHitEffects(int32_t index, CHitEffect* effect);
    void RemoveHitEffectsAt(int32_t index);
    void ClearHitEffects() { m_hitEffects.Clear(); }
    // A negative n becomes 0 before the cast, because size_t is unsigned: -1 cast directly would
    // ask for the largest possible size.
    void ReserveHitEffects(int32_t n) { m_hitEffects.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }

    // The roots are plain pointers that start null, so a caller has to test them before use.
    CSceneNode* GetPlayer1Root() const { return m_player1Root; }
    CSceneNode* GetPlayer2Root() const { return m_player2Root; }
    CSceneNode* GetEffectRoot() const { return m_effectRoot; }
    CSceneNode* GetDisplayedRoot() const { return m_displayedRoot; }

    BRISKO_WALL_LINK(CHudBitmap, LeftPlayerText)
    BRISKO_WALL_LINK(CHudBitmap, RightPlayerText)
    BRISKO_WALL_LINK(CHudScoreText, LeftPlayerScoreText)
    BRISKO_WALL_LINK(CHudScoreText, RightPlayerScoreText)
    BRISKO_WALL_LINK(CHudStars, LeftPlayerStars)
    BRISKO_WALL_LINK(CHudStars, RightPlayerStars)
    BRISKO_WALL_LINK(CHudBitmap, LeftPlayerHiScore)
    BRISKO_WALL_LINK(CHudBitmap, RightPlayerHiScore)
    BRISKO_WALL_LINK(CHudBitmap, LeftPlayerCongratulations)
    BRISKO_WALL_LINK(CHudBitmap, RightPlayerCongratulations)
    BRISKO_WALL_LINK(CHudBitmap, ItsADrawBitmap)
    BRISKO_WALL_VALUE(float, IdleDuration, 2.0f)
    BRISKO_WALL_VALUE(float, ExplosionTotalTime, 2.5f)
    BRISKO_WALL_VALUE(float, ExplosionWaitingTime, 0.0f)
    BRISKO_WALL_VALUE(float, MinTimeBetweenExplosion, 0.25f)
    BRISKO_WALL_VALUE(float, MaxTimeBetweenExplosion, 0.65f)
    BRISKO_WALL_VALUE(float, ExplosionDuration, 0.65f)
    BRISKO_WALL_VALUE(float, MinimumExplosionSize, 0.35f)
    BRISKO_WALL_VALUE(float, MaximumExplosionSize, 1.0f)
    BRISKO_WALL_LINK(CSceneNode, EffectScene)
    BRISKO_WALL_LINK(CSoundAsset, ApplauseSound)

public:
    // In-class initialisers give these counters their start values before the constructor body
    // runs.
    float IdleTime = 0.0f;
    float StarsDuration = 0.0f;
    float ExplosionTime = 0.0f;
    float NextExplosionTimer = 0.0f;
    int32_t NextEffectIndex = 0;
    bool ExplosionsActive = false;

private:
    // The level's high-score key: the Id of the selected level entry; empty without one.
    std::string HighScoreKey() const;

    // The array takes a listener for cleared references; this one ignores the call, so a cleared
    // effect causes no further work in the board.
    struct EffectListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    // One listener without state serves the arrays of all boards; being static, it needs one
    // definition in a source file.
    static EffectListener s_effectListener;
    CObjectRefArray m_hitEffects{this, &s_effectListener};
    CSceneNode* m_player1Root = nullptr;
    CSceneNode* m_player2Root = nullptr;
    CSceneNode* m_effectRoot = nullptr;
    CSceneNode* m_displayedRoot = nullptr;
};

}  // namespace brisko
