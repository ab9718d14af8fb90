// One 60 Hz frame of a skinned character: a four-layer blender over 64 bones applied to the
// bone nodes, plus 60 orientation filters stepping at 30 steps per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "animation/AnimationKinds.h"
#include "animation/CSkeletalAnimationController.h"
#include "animation/SceneAnimationClasses.h"
#include "core/CObjectRegistry.h"
#include "filters/CPhysicalOrientationFilter.h"
#include "filters/FilterClasses.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshSkeletonInfo.h"

namespace brisko {
namespace {

// A layer that swings every bone by its own angle.
class SwingLayer : public CSkeletalAnimationController {
public:
    // The base runs first and its result is returned unchanged. Bone i then gets channel i, the
    // same index Update passes to ApplyBonePose.
    Result Initialize() override {
        const Result r = CSkeletalAnimationController::Initialize();
        for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i].channel = static_cast<int32_t>(i);
        return r;
    }
    void Update(float dt) override {
        RunFade(dt);
        m_time += dt;
        for (size_t i = 0; i < m_bones.size(); ++i) {
            // Adding the index gives each bone its own phase. The angle stays within half a radian
            // either way, and its half goes into sine and cosine to make a unit quaternion about
            // x.
            const float a = std::sin(m_time * speed + static_cast<float>(i)) * 0.5f;
            CPosRotScaleValue p;
            p.rotation = {std::sin(a / 2), 0, 0, std::cos(a / 2)};
            p.position = {0, 0.1f * static_cast<float>(i % 4), 0};
            ApplyBonePose(static_cast<int32_t>(i), p);
        }
    }
    // A plain multiplier on time, set after Initialize so that the four layers do not swing alike.
    float speed = 1.0f;

private:
    float m_time = 0.0f;
};

void BM_SkeletonFrame(benchmark::State& state) {
    RegisterSceneAnimationClasses();
    RegisterFilterClasses();
    auto* skeleton = static_cast<CMeshSkeletonInfo*>(CMeshSkeletonInfo::CreateInstance());
    // The bones form a binary tree: bone 0 is the root with parent -1, bones 1 and 2 hang from 0,
    // and bone 63 from 31. ResolveParents runs after the loop, once all bones exist.
    for (int32_t b = 0; b < 64; ++b) skeleton->AddBone(b, b ? (b - 1) / 2 : -1, "Bone" + std::to_string(b));
    skeleton->ResolveParents();
    auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
    mesh->SetSkeletonInfo(skeleton);
    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    instance->Initialize();
    instance->SetMesh(mesh);
    // Comes after SetMesh, since the bones to make nodes for are described by the mesh's skeleton.
    instance->CreateBoneNodes();

    auto* blender = static_cast<CSkeletalAnimationBlender*>(CSkeletalAnimationBlender::CreateInstance());
    blender->SetMeshInstance(instance);
    blender->Initialize();
    blender->SetIsAppliedToSkeleton(true);
    std::vector<SwingLayer*> layers;
    for (int k = 0; k < 4; ++k) {
        auto* l = new SwingLayer();
        // The layer is made with new and not by a CreateInstance call, so it is entered in the
        // registry by hand.
        CObjectRegistry::Get()->AddLiveObject(l);
        l->SetMeshInstance(instance);
        l->Initialize();
        l->speed = 1.0f + static_cast<float>(k);
        // Factors rise from 0.25 to 1.0. The last layer, at full strength, is the additive one,
        // and each layer has its own group.
        l->SetBlendFactor(0.25f * static_cast<float>(k + 1));
        l->SetIsAdditive(k == 3);
        l->SetGroup(k);
        blender->AddController(l);
        layers.push_back(l);
    }
    std::vector<CPhysicalOrientationFilter*> filters;
    for (int f = 0; f < 60; ++f) {
        auto* filter = static_cast<CPhysicalOrientationFilter*>(CPhysicalOrientationFilter::CreateInstance());
        filter->Initialize();
        filters.push_back(filter);
    }
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60;
        blender->Update(1.0f / 60);
        for (size_t f = 0; f < filters.size(); ++f) {
            CMatrix chased;
            // The offset f gives each filter a different target, which keeps moving within one
            // radian either way, so none comes to rest.
            chased.SetRotationY(std::sin(t + static_cast<float>(f)));
            filters[f]->SetChasedOrientation(chased);
            filters[f]->Update(1.0f / 60);
        }
        // Reads a bone at the end of the longest parent chain, 63, 31, 15, 7, 3, 1, 0, so the
        // compiler cannot drop the result.
        benchmark::DoNotOptimize(instance->GetBoneNode(63)->GetLocalMatrix().m[0][0]);
    }
    // A fixed figure printed beside the timing, not a check. It is in milliseconds while the times
    // are in microseconds, so compare against 200.
    state.counters["budget_ms"] = 0.2;
    // The blender and layers were given the instance, so they end before it.
    blender->Uninitialize();
    for (SwingLayer* l : layers) l->Uninitialize();
    for (CPhysicalOrientationFilter* f : filters) f->Uninitialize();
    instance->Uninitialize();
}
BENCHMARK(BM_SkeletonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
