#pragma once
// Hit effects: a free object shown where a pickup, bumper or invasion object was hit, its
// effect's "Lerper" driven from 0 to 1; and the level's manager of the nine effects
// ("ID_HIT_EFFECT_MANAGER").
#include "animation/CFreeObject.h"
#include "render/CShaderEffect.h"
#include "wall/WallFields.h"

namespace brisko {

class CHitEffect : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHitEffect, CBaseClass)
public:
    CHitEffect() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHitEffect() override;

    virtual void Update(float dt);
    // Progress and time back to 0, playing, the free object shown.
    void Start();
    // Not playing, the free object hidden; progress and time stay.
    void Stop();

    float GetElapsedTime() const { return m_elapsedTime; }
    float GetProgress() const { return m_progress; }
    bool IsPlaying() const { return m_isPlaying; }

    BRISKO_WALL_VALUE(float, EffectDuration, 0.9f)
    BRISKO_WALL_LINK(CFreeObject, FreeObject)
    BRISKO_WALL_LINK(CShaderEffect, ShaderEffect)

private:
    float m_elapsedTime = 0.0f;
    float m_progress = 0.0f;
    bool m_isPlaying = false;
};

class CHitEffectManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHitEffectManager, CBaseClass)
public:
    static constexpr int32_t kEffectCount = 9;
    static constexpr int32_t kFirstBumper = 3;
    static constexpr int32_t kFirstPickup = 6;

    CHitEffectManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHitEffectManager() override;

    Result Initialize() override;
    virtual void Update(float dt);

    // Null for an index outside 0..8 or an empty reference.
    CHitEffect* GetEffect(int32_t index) const;
    void PlayEffect(int32_t index);
    void StopAllEffects();
    // The pickup effect to use, advancing 6 -> 7 -> 8 -> 6.
    int32_t NextPickupEffect();

    int32_t GetNextBumperEffectIndex() const { return m_nextBumperEffectIndex; }
    void SetNextBumperEffectIndex(int32_t v) { m_nextBumperEffectIndex = v; }
    int32_t GetNextPickupEffectIndex() const { return m_nextPickupEffectIndex; }
    void SetNextPickupEffectIndex(int32_t v) { m_nextPickupEffectIndex = v; }

    BRISKO_WALL_LINK(CHitEffect, HitEffectFront)
    BRISKO_WALL_LINK(CHitEffect, HitEffectLeft)
    BRISKO_WALL_LINK(CHitEffect, HitEffectRight)
    BRISKO_WALL_LINK(CHitEffect, HitEffectBumper)
    BRISKO_WALL_LINK(CHitEffect, HitEffectBumper2)
    BRISKO_WALL_LINK(CHitEffect, HitEffectBumper3)
    BRISKO_WALL_LINK(CHitEffect, HitEffectPickup)
    BRISKO_WALL_LINK(CHitEffect, HitEffectPickup2)
    BRISKO_WALL_LINK(CHitEffect, HitEffectPickup3)

private:
    int32_t m_nextBumperEffectIndex = 0;
    int32_t m_nextPickupEffectIndex = 0;
};

}  // namespace brisko
