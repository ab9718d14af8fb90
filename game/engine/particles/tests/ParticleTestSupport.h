#pragma once
// Shared fixture of the particle tests: the scene, render and particle classes registered, the
// 15-bit generator seeded, a recording device installed and the renderer created; helpers that
// build pools, emitters and shapes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "particles/CParticleEmitter.h"
#include "particles/CParticlePool.h"
#include "particles/CParticleRenderer.h"
#include "render/CRenderer.h"

namespace brisko::test {

class ParticleTest : public RenderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // An initialised pool of `count` records.
    CParticlePool* MakePool(int32_t count);
    // An emitter on the pool with `slots` slots; left uninitialised and without its pool when
    // `initialize` is false.
    CParticleEmitter* MakeEmitter(CParticlePool* pool, int32_t slots, bool initialize = true);
    // Releases what Make* created (uninitialising deletes).
    void Release(CBaseClass* object);

    CRenderer* m_renderer = nullptr;
    std::vector<CBaseClass*> m_made;
    // Set before SetUp: a headless OpenGL device of this size instead of the recording one.
    uint32_t m_glSize = 0;
};

// Records the dt of every renderer update and the slots it was handed; draws nothing.
class StepRecordingRenderer : public CParticleRenderer {
public:
    void Update(float dt, const ParticleSlots& slots) override {
        steps.push_back(dt);
        lastSlotCount = slots.size();
    }
    Result SetParticleCapacity(int32_t count) override {
        capacities.push_back(count);
        return kOk;
    }
    std::vector<float> steps;
    std::vector<int32_t> capacities;
    size_t lastSlotCount = 0;
};

// Particles of the slots that run, in slot order.
std::vector<const CParticle*> Running(const ParticleSlots& slots);

}  // namespace brisko::test
