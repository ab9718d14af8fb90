// The particle system's frame costs: stepping 10,000 live particles with two attractors and
// filling the sprite buffer, and 1,000 spawns into a 50,000-record pool that is 90% taken.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>

#include "core/ClassRegistration.h"
#include "core/ObjectSerialization.h"
#include "particles/CParticleAttractor.h"
#include "particles/CParticleEmitter.h"
#include "particles/CParticlePool.h"
#include "particles/CParticleRendererSprite.h"
#include "particles/ParticleClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Random.h"
#include "render/CRenderer.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"

namespace brisko {
namespace {

// Classes, a recording device (its buffers live in memory) and the renderer, once.
void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCoreClasses();
    RegisterSceneClasses();
    RegisterParticleClasses();
    InstallObjectSerialization();
    static gfx::RecordingDevice device;
    SetD3DDevice(&device);
    static_cast<CRenderer*>(CRenderer::CreateInstance())->Initialize();
    os::Srand(1);
}

template <typename T>
T* Make() {
    T* o = static_cast<T*>(T::CreateInstance());
    o->Initialize();
    return o;
}

void BM_SimulateAndFillSprites(benchmark::State& state) {
    SetUpOnce();
    constexpr int32_t kParticles = 10000;
    auto* pool = static_cast<CParticlePool*>(CParticlePool::CreateInstance());
    pool->StoreMaximumParticleCount(kParticles);
    pool->Initialize();
    auto* emitter = static_cast<CParticleEmitter*>(CParticleEmitter::CreateInstance());
    emitter->StoreMaximumParticleCount(kParticles);
    emitter->Initialize();
    emitter->SetEmitterPool(pool);
    emitter->SetLifetime(1e9f);
    emitter->SetScattering(1.0f);
    emitter->SetSpawnInterval(0.0001f);
    emitter->Update(1.1f);   // the slots cap the spawns at kParticles
    emitter->SetIsEmitting(false);
    auto* world = Make<CParticleAttractorWorld>();
    world->SetForceY(-10.0f);
    auto* sphere = Make<CParticleAttractorSphere>();
    sphere->SetRadius(3.0f);
    emitter->AddAttractor(world);
    emitter->AddAttractor(sphere);
    auto* sprite = static_cast<CParticleRendererSprite*>(emitter->GetRenderer());
    if (emitter->GetLiveCount() != kParticles) state.SkipWithError("not every particle was spawned");
    for (auto _ : state) {
        emitter->Simulate(1.0f / 60.0f);
        sprite->Render(emitter->GetSlots(), nullptr, nullptr, 64.0f);
        benchmark::DoNotOptimize(sprite->GetWrittenCount());
    }
    if (sprite->GetWrittenCount() != kParticles) state.SkipWithError("the sprite buffer lost particles");
    state.SetItemsProcessed(state.iterations() * kParticles);
    emitter->Uninitialize();
    world->Uninitialize();
    sphere->Uninitialize();
    pool->Uninitialize();
}
BENCHMARK(BM_SimulateAndFillSprites)->Unit(benchmark::kMicrosecond);

void BM_SpawnIntoAlmostFullPool(benchmark::State& state) {
    SetUpOnce();
    constexpr int32_t kRecords = 50000;
    constexpr int32_t kSpawns = 1000;
    auto* pool = static_cast<CParticlePool*>(CParticlePool::CreateInstance());
    pool->StoreMaximumParticleCount(kRecords);
    pool->Initialize();
    // 90% taken, the free records spread over the whole array (one in ten).
    CParticle* records = pool->GetRecords();
    for (int32_t i = 0; i < kRecords; ++i)
        if (i % 10 != 7) records[i].Start({}, {}, {}, {}, 1e9f, 1.0f, 1.0f, 1.0f, 0.0f);
    auto* emitter = static_cast<CParticleEmitter*>(CParticleEmitter::CreateInstance());
    emitter->StoreMaximumParticleCount(kSpawns);
    emitter->Initialize();
    emitter->SetEmitterPool(pool);
    for (auto _ : state) {
        for (int32_t i = 0; i < kSpawns; ++i) benchmark::DoNotOptimize(emitter->SpawnParticle());
        state.PauseTiming();
        // The first-free rule: the spawns took the lowest free records, in order.
        for (int32_t i = 0; i < kSpawns; ++i)
            if (emitter->GetSlots()[static_cast<size_t>(i)] != &records[i * 10 + 7]) {
                state.SkipWithError("a spawn did not take the first free record");
                break;
            }
        // Shrinking gives the records back; then the slots return empty.
        emitter->SetMaximumParticleCount(0);
        emitter->SetMaximumParticleCount(kSpawns);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSpawns);
    emitter->Uninitialize();
    pool->Uninitialize();
}
BENCHMARK(BM_SpawnIntoAlmostFullPool)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
