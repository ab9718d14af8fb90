/*
 * Builds and tears down the world a particle test runs in: classes, random seed, device and
 * renderer first, then the objects the test asks for. Objects made through the helpers are kept in
 * m_made, so a test can drop them without cleaning up. TearDown uninitialises them while the
 * renderer and the base fixture still exist.
 */
#include "ParticleTestSupport.h"

#include <algorithm>

#include "particles/ParticleClasses.h"
#include "platform/os/Random.h"
#include "scene/SceneClasses.h"

namespace brisko::test {

void ParticleTest::SetUp() {
    RenderFixture::SetUp();
    RegisterSceneClasses();
    RegisterParticleClasses();
    // The fixed seed gives every test the same random sequence, whatever ran before it.
    os::Srand(12345);
    if (m_glSize > 0) UseGlDevice(m_glSize, m_glSize);
    else UseRecordingDevice();
    m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    m_renderer->Initialize();
}

void ParticleTest::TearDown() {
    // Emitters first: a pool going away makes emitters forget its records.
    std::stable_partition(m_made.begin(), m_made.end(),
                          [](CBaseClass* o) { return o->IsKindOf(CParticleEmitter::kClassName) != nullptr; });
    for (CBaseClass* o : m_made) o->Uninitialize();
    m_made.clear();
    if (m_renderer) m_renderer->Uninitialize();
    m_renderer = nullptr;
    RenderFixture::TearDown();
}

CParticlePool* ParticleTest::MakePool(int32_t count) {
    auto* pool = static_cast<CParticlePool*>(CParticlePool::CreateInstance());
    // The capacity is stored first, so that it is in place when the pool initialises.
    pool->StoreMaximumParticleCount(count);
    pool->Initialize();
    m_made.push_back(pool);
    return pool;
}

CParticleEmitter* ParticleTest::MakeEmitter(CParticlePool* pool, int32_t slots, bool initialize) {
    auto* emitter = static_cast<CParticleEmitter*>(CParticleEmitter::CreateInstance());
    emitter->StoreMaximumParticleCount(slots);
    // The pool takes its value through its setter after initialisation (Initialize sets the default).
    if (initialize) {
        emitter->Initialize();
        emitter->SetEmitterPool(pool);
    }
    m_made.push_back(emitter);
    return emitter;
}

void ParticleTest::Release(CBaseClass* object) {
    // The pointer leaves m_made before the object goes, or TearDown would uninitialise it a second
    // time.
    m_made.erase(std::remove(m_made.begin(), m_made.end(), object), m_made.end());
    object->Uninitialize();
}

std::vector<const CParticle*> Running(const ParticleSlots& slots) {
    std::vector<const CParticle*> out;
    for (const CParticle* p : slots)
        if (p && !p->free) out.push_back(p);
    return out;
}

}  // namespace brisko::test
