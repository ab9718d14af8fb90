// Software skinning throughput: skinned vertices per second against the bone count and the
// influences per vertex.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/CObjectRegistry.h"
#include "platform/gfx/RecordingDevice.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"

namespace {

using namespace brisko;

// Laid out below as a grid of 100 columns by 100 rows.
constexpr int32_t kVertices = 10000;

// The first argument is the bone count and the second the influences per vertex. Everything up to
// the loop is setup and is not timed.
void BM_SoftwareSkinning(benchmark::State& state) {
    const int32_t bones = static_cast<int32_t>(state.range(0));
    const int32_t influences = static_cast<int32_t>(state.range(1));
    RegisterCoreClasses();
    RegisterSceneClasses();
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    auto device = std::make_unique<gfx::RecordingDevice>(pp);
    SetD3DDevice(device.get());

    auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    decl->SetElementCount(2);
    decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
    // The normal follows the 12 bytes of the position, which makes the 24-byte vertex size given
    // to the mesh below.
    decl->SetElement(1, 12, VERTEX_TYPE_Float3, VERTEX_USAGE_Normal, 0);
    decl->Initialize();
    auto* mesh = static_cast<CMesh*>(CMesh::CreateInstance());
    mesh->SetVertexCount(kVertices);
    mesh->SetVertexSize(24);
    mesh->SetVertexDeclaration(decl);
    mesh->SetHasNormals(true);
    mesh->Initialize();

    auto* skeleton = static_cast<CMeshSkeletonInfo*>(CMeshSkeletonInfo::CreateInstance());
    // Builds a single chain: bone 0 has parent -1 and every other bone hangs from the one before
    // it. Parents are resolved once all bones are in.
    for (int32_t b = 0; b < bones; ++b) skeleton->AddBone(b, b - 1, "Bone");
    skeleton->ResolveParents();
    auto* skin = static_cast<CMeshSkinningInfo*>(CMeshSkinningInfo::CreateInstance());
    skin->SetHasSoftwareSkinningInfo(true);
    skin->AllocateSkinBones(bones);
    for (int32_t b = 0; b < bones; ++b) skin->SkinBones()[static_cast<size_t>(b)].skeletonBone = b;
    skin->AllocateSkinVertices(kVertices);
    skin->AllocateBindNormals(kVertices);
    for (int32_t v = 0; v < kVertices; ++v) {
        SkinVertex& sv = skin->SkinVertices()[static_cast<size_t>(v)];
        sv.bindPosition = CVector3(static_cast<float>(v % 100), static_cast<float>(v / 100), 0);
        // Neighbouring vertices start at different bones, and equal weights add up to 1. With 2
        // bones and 4 influences, vertex 5 gets bones 1, 0, 1, 0 at 0.25 each, so bones repeat
        // when there are fewer of them than influences.
        for (int32_t k = 0; k < influences; ++k) sv.influences.push_back({(v + k) % bones, 1.0f / influences});
        sv.uses.push_back(v);
        skin->BindNormals()[static_cast<size_t>(v)] = CVector3(0, 0, 1);
    }
    mesh->SetSkeletonInfo(skeleton);
    mesh->SetSkinningInfo(skin);
    auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    instance->SetMesh(mesh);
    instance->Initialize();
    instance->CreateVertexBufferCopy();
    instance->CreateBoneNodes();
    // The bone nodes must exist before they are moved. Each gets a small offset from its parent,
    // which adds up along the chain, so the bones do not all share one matrix.
    for (int32_t b = 0; b < bones; ++b) instance->GetBoneNode(b)->SetLocalMatrix(CMatrix(CVector3(0.01f, 0, 0)));

    for (auto _ : state) {
        benchmark::DoNotOptimize(skin->ApplySoftwareSkinning(instance));
    }
    // Vertices times iterations, divided by the elapsed seconds through kIsRate.
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(kVertices) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);

    // The instance goes first because it uses the mesh, which in turn refers to the skinning,
    // skeleton and declaration objects.
    instance->Uninitialize();
    mesh->Uninitialize();
    skin->Uninitialize();
    skeleton->Uninitialize();
    decl->Uninitialize();
    SetD3DDevice(nullptr);
}
// Runs all nine combinations of bone count and influences, including the one with more influences
// than bones.
BENCHMARK(BM_SoftwareSkinning)->ArgsProduct({{2, 8, 32}, {1, 2, 4}})->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
