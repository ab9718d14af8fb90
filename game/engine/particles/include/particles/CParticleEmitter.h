/*
 * Update turns elapsed time into spawns, which fill an array of slots; each slot is empty or
 * points to a record that the pool owns. Simulate moves the live particles, and the renderer then
 * reads the same slots. The slot count therefore limits this emitter, while the pool's free
 * records limit all the emitters that share it. StoreMaximumParticleCount belongs before
 * Initialize, SetMaximumParticleCount after it.
 */
#pragma once
// A 3D scene node that runs one particle system: it takes records from a pool, places new
// particles with its shape, steps them, lets its attractors push them and hands the live ones to
// its renderer.
#include <cstdint>
#include <vector>

#include "core/CColor.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "particles/CParticleRenderer.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CParticleAttractor;
class CParticleEmitterShape;
class CParticlePool;
class CShader;
class CTextureAsset;

class CParticleEmitter : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CParticleEmitter, CSceneFrame)
public:
    // At most this many simulation steps per frame; the rest of a longer frame is one more step.
    static constexpr int32_t kMaximumStepsPerFrame = 10000;

    CParticleEmitter();
    ~CParticleEmitter() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    Result RenderQueuedItem(int32_t part) override;
    Result RenderTransparent() override;
    Result RenderGizmos() override;
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;

    // A spawn needs an empty slot, a free pool record and a point from the shape, so false is an
    // ordinary result. Slot and record are the lowest available: if records 7, 17, 27 and so on
    // are free, the third spawn into an empty emitter fills slot 2 with record 27.
    bool SpawnParticle();
    void Simulate(float dt);
    // Back to front by view-space depth; empty slots last.
    void SortParticles(const CMatrix& view);

    // Every emitter drops the slots that point into [begin, end) (a pool replaces its records).
    static void ForgetRecords(const CParticle* begin, const CParticle* end);

    // Properties.
    bool GetIsEmitting() const { return m_isEmitting; }
    void SetIsEmitting(bool v) { m_isEmitting = v; }
    int32_t GetMaximumParticleCount() const { return m_maximumParticleCount; }
    void StoreMaximumParticleCount(int32_t v);
    // Shrinking a running emitter hands the records of the removed slots back to the pool; growing
    // adds empty slots. Setting 0 and then 1000 clears every particle and leaves 1000 empty slots.
    void SetMaximumParticleCount(int32_t v);
    CTextureAsset* GetTexture() const;
    void SetTexture(CTextureAsset* asset);
    CShader* GetShader() const;
    void SetShader(CShader* shader);
    CParticleEmitterShape* GetEmitterShape() const;
    void SetEmitterShape(CParticleEmitterShape* shape);
    CParticlePool* GetEmitterPool() const;
    void SetEmitterPool(CParticlePool* pool);
    CColor GetInitialColor() const { return m_initialColor; }
    void SetInitialColor(CColor v) { m_initialColor = v; }
    CColor GetFinalColor() const { return m_finalColor; }
    void SetFinalColor(CColor v) { m_finalColor = v; }
    float GetLifetime() const { return m_lifetime; }
    void SetLifetime(float v) { m_lifetime = v; }
    float GetMass() const { return m_mass; }
    void SetMass(float v) { m_mass = v; }
    float GetInitialSize() const { return m_initialSize; }
    void SetInitialSize(float v) { m_initialSize = v; }
    float GetFinalSize() const { return m_finalSize; }
    void SetFinalSize(float v) { m_finalSize = v; }
    float GetSpawnInterval() const { return m_spawnInterval; }
    void SetSpawnInterval(float v) { m_spawnInterval = v; }
    float GetOriginalVelocity() const { return m_originalVelocity; }
    void SetOriginalVelocity(float v) { m_originalVelocity = v; }
    float GetFrictionForce() const { return m_frictionForce; }
    void SetFrictionForce(float v) { m_frictionForce = v; }
    float GetScattering() const { return m_scattering; }
    void SetScattering(float v) { m_scattering = v; }
    bool GetReverseNormal() const { return m_reverseNormal; }
    void SetReverseNormal(bool v) { m_reverseNormal = v; }
    bool GetIsEmittingGlobal() const { return m_isEmittingGlobal; }
    void SetIsEmittingGlobal(bool v) { m_isEmittingGlobal = v; }
    float GetMaximumScale() const { return m_maximumScale; }
    void SetMaximumScale(float v) { m_maximumScale = v; }
    float GetMinimalFramerate() const { return m_minimalFramerate; }
    void SetMinimalFramerate(float v) { m_minimalFramerate = v; }
    // After Initialize this yields a sprite renderer even if none was set; the benchmark relies on
    // that.
    CParticleRenderer* GetRenderer() const;
    void StoreRenderer(CParticleRenderer* renderer);
    void SetRenderer(CParticleRenderer* renderer);
    bool GetDepthSortParticles() const { return m_depthSortParticles; }
    void SetDepthSortParticles(bool v) { m_depthSortParticles = v; }

    int32_t GetAttractorCount() const { return static_cast<int32_t>(m_attractors.Count()); }
    CParticleAttractor* GetAttractorAt(int32_t index) const;
    void AddAttractor(CParticleAttractor* attractor);
    void ClearAttractors() { m_attractors.Clear(); }
    void InsertAttractor(int32_t index, CParticleAttractor* attractor);
    void RemoveAttractorAt(int32_t index);
    void ReserveAttractors(int32_t count);
    void SetAttractorAt(int32_t index, CParticleAttractor* attractor);

    // Working state.
    float GetSpawnAccumulator() const { return m_spawnAccumulator; }
    void SetSpawnAccumulator(float v) { m_spawnAccumulator = v; }
    int32_t GetLiveCount() const { return m_liveCount; }
    const ParticleSlots& GetSlots() const { return m_slots; }
    CParticleRenderer* GetOwnedRenderer() const { return m_ownedRenderer; }
    const CMatrix& GetSortViewMatrix() const { return m_sortViewMatrix; }

private:
    // m_firstEmptyHint promises that no lower slot is empty, so emptying slot 5 while the hint is
    // 9 has to bring it down to 5, or a search starting at the hint would miss that slot.
    void ClearSlot(size_t index);

    bool m_isEmitting = true;
    int32_t m_maximumParticleCount = 1000;
    CObjectRef m_texture;
    // When null, the renderer falls back to a default shader of CParticleEngine.
    CObjectRef m_shader;
    CObjectRef m_emitterShape;
    CObjectRefArray m_attractors{this, nullptr};
    CObjectRef m_emitterPool;
    CColor m_initialColor{1.0f, 1.0f, 1.0f, 1.0f};
    CColor m_finalColor{1.0f, 0.0f, 0.0f, 1.0f};
    float m_lifetime = 4.0f;
    float m_mass = 10.0f;
    float m_initialSize = 0.5f;
    float m_finalSize = 0.0f;
    // Seconds between spawns. At the defaults about 4 / 0.2 = 20 particles live at once, far below
    // the 1000 slots.
    float m_spawnInterval = 0.2f;
    float m_originalVelocity = 1.0f;
    float m_frictionForce = 0.1f;
    float m_scattering = 0.0f;
    bool m_reverseNormal = false;
    // True stores particle positions in world space, false in the emitter's own. Attractors take
    // positions as stored, so this also decides the space they act in.
    bool m_isEmittingGlobal = true;
    float m_maximumScale = 64.0f;
    float m_minimalFramerate = 20.0f;
    CObjectRef m_renderer;
    bool m_depthSortParticles = false;

    float m_spawnAccumulator = 0.0f;
    int32_t m_liveCount = 0;
    // Sorting reorders the slots, so an index does not identify a particle across frames. The
    // empty-slot hint survives it: with slots 0, 2 and 4 live it is at most 1, and sorting fills
    // slots 0 to 2.
    ParticleSlots m_slots;
    CParticleRenderer* m_ownedRenderer = nullptr;
    CMatrix m_sortViewMatrix;
    // No slot below this index is empty.
    size_t m_firstEmptyHint = 0;
    std::vector<CParticleAttractor*> m_activeAttractors;
};

}  // namespace brisko
