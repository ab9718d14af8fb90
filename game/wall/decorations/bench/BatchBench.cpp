// Batched decorations on the recording device: the per-frame container update for 2,000 live
// decorations (ten batch shaders, 10% of the decorations animating), and the draw submission of
// the batches against drawing every decoration with its own mesh instance, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/ReportingHooks.h"
#include "decorations/CBatchBufferManager.h"
#include "decorations/CDecorationObject.h"
#include "decorations/DecorationClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "wall/WallClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace {

using namespace brisko;

// Blends from black to white by the red channel of the vertex colour, so the batch has to store
// the result of that blend for the batch shader to show the same colours.
const char* kSourceFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 WhiteColor = float4(1, 1, 1, 1);
float4 BlackColor = float4(0, 0, 0, 1);
struct VI { float4 p : POSITION; float4 c : COLOR0; };
struct VO { float4 p : POSITION; float4 c : COLOR0; };
VO VS(VI i) { VO o; o.p = mul(i.p, WorldViewProj); o.c = lerp(BlackColor, WhiteColor, i.c.x); return o; }
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// There is no separate view or projection matrix here, so each table entry must carry the whole
// transform to clip space. The x blend index picks the entry, and the 28 entries match
// CBatchRenderBuffer::kMatrixSlots. Colours pass straight through because they are already baked
// into the batch vertices.
const char* kBatchFx = R"(
float4x4 TransformedBoneTable[28];
struct VI { float4 p : POSITION; float4 c : COLOR0; float4 b : BLENDINDICES; };
struct VO { float4 p : POSITION; float4 c : COLOR0; };
VO VS(VI i) { VO o; o.p = mul(float4(i.p.xyz, 1), TransformedBoneTable[(int)i.b.x]); o.c = i.c; return o; }
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

constexpr int kShaders = 10;
constexpr int kPerShader = 200;   // 8 buffers of up to 27 decorations each

// Ten source and ten batch shaders, 2,000 decorations of one quad, every tenth pulsing, all
// batched and live.
struct Scene {
    // Classes are registered before the first CreateInstance call. The order after that matters
    // too: device before renderer, swaps before containers, containers before decorations.
    Scene() {
        RegisterCoreClasses();
        RegisterRenderClasses();
        InstallObjectSerialization();
        RegisterRenderMeshClasses();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterDecorationClasses();
        WarningHook = [](const char*) {};
        // The process id keeps two runs at the same time out of each other's files. Scenes within
        // one process share the directory, which works because each is destroyed before the next
        // is built.
        dir = std::filesystem::temp_directory_path() / ("brisko_batch_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        CFilename::SetDataDirectory(dir.string() + "/");
        device = std::make_unique<gfx::RecordingDevice>();
        // The global device is a plain pointer while this scene keeps ownership, so the destructor
        // has to clear it before the device goes.
        SetD3DDevice(device.get());
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();

        mesh = Quad();
        auto* data = static_cast<CBatchData*>(CBatchData::CreateInstance());
        data->Initialize();
        // Spread evenly over the default eight buffers, the totals give each 128 vertices and 200
        // indices: room for 32 quads by vertices and 33 by indices. Both exceed the 28 matrix
        // slots, so the slots are what limits a buffer.
        data->SetMaximumVertexCount(8 * 128);
        data->SetMaximumIndexCount(8 * 200);
        std::vector<CShaderGroup*> groups;
        for (int s = 0; s < kShaders; ++s) {
            CShaderEffectAsset* source = Asset("Source" + std::to_string(s) + ".fx", kSourceFx);
            auto* swap = static_cast<CBatchBufferSwapData*>(CBatchBufferSwapData::CreateInstance());
            swap->Initialize();
            // The swap and the effect below share this one asset object, which is what ties a
            // decoration's shader to the container that batches it.
            swap->SetSourceShaderAsset(source);
            swap->SetBatchShaderAsset(Asset("Batch" + std::to_string(s) + ".fx", kBatchFx));
            data->AddSwap(swap);
            auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
            effect->StoreShaderEffectAsset(source);
            effect->StoreTechnique("DefaultTechnique");
            effect->Initialize();
            auto* group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
            group->Initialize();
            group->AddShader(effect);
            groups.push_back(group);
        }
        manager = CBatchBufferManager::GetInstance();
        manager->Initialize();
        // The swaps must be in place before BuildContainers, as they define which containers are
        // needed.
        manager->SetBatchData(data);
        node = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        node->Initialize();
        manager->BuildContainers(node);
        for (int i = 0; i < kShaders * kPerShader; ++i) {
            auto* o = static_cast<CDecorationObject*>(CDecorationObject::CreateInstance());
            o->Initialize();
            o->SetTrackPosition(static_cast<float>(i));
            auto* instance = static_cast<CDecorationMeshInstance*>(CDecorationMeshInstance::CreateInstance());
            instance->SetMesh(mesh);
            instance->Initialize();
            // Shaders are dealt out in turn, so each group gets 200 of the 2,000 decorations.
            instance->SetShaderGroup(groups[static_cast<size_t>(i % kShaders)]);
            CMatrix at = CMatrix::Identity();
            at.SetTranslation(CVector3(static_cast<float>(i % 7), 0.0f, 0.0f));
            instance->SetLocalMatrix(at);
            o->SetMeshInstance(instance);
            o->AddChild(instance);
            // The step of 10 equals kShaders, so every pulsing decoration uses groups[0]. One
            // container therefore holds all 200 animated objects and the other nine hold static
            // ones. Changing either number changes how the update cost is spread.
            if (i % 10 == 0) {
                o->SetUsePulsation(true);
                o->SetPulsation(0.5f);
                o->Update(0.016f);
            }
            decorations.push_back(o);
            manager->RegisterShown(o);
        }
        // Works off the additions queued by RegisterShown, so the benchmarks start with filled
        // batches and do not time the first fill.
        manager->Update(0.0f);
    }
    ~Scene() {
        // The queues hold raw decoration pointers, so the containers are emptied before the
        // decorations are uninitialized. The device member outlives this body, so it is still
        // there for the releases that need it.
        manager->ReleaseContainers();
        manager->Uninitialize();
        for (CDecorationObject* o : decorations) o->Uninitialize();
        renderer->Uninitialize();
        SetD3DDevice(nullptr);
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(dir, ec);
    }
    CShaderEffectAsset* Asset(const std::string& name, const char* text) {
        // The temporary stream closes at the end of this statement, so the shader text is fully
        // written before Initialize runs.
        std::ofstream(dir / name) << text;
        auto* a = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        a->StoreAssetFilename(MakeFilename(name, kFolderData));
        a->Initialize();
        return a;
    }
    static CMesh* Quad() {
        auto* d = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        d->SetElementCount(2);
        // Position takes bytes 0 to 15 and colour bytes 16 to 31, which gives the 32-byte vertex
        // size set below. The three must change together with the float array.
        d->SetElement(0, 0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position, 0);
        d->SetElement(1, 16, VERTEX_TYPE_Float4, VERTEX_USAGE_Color, 0);
        d->Initialize();
        auto* m = static_cast<CMesh*>(CMesh::CreateInstance());
        m->SetVertexCount(4);
        m->SetIndexCount(6);
        m->SetVertexSize(32);
        m->SetVertexDeclaration(d);
        m->Initialize();
        m->GetVertexBuffer()->Lock();
        // Four vertices of eight floats, position then colour. The red channel runs 1, 0, 1, 0
        // around the quad, so the source shader's blend gives alternating white and black corners.
        const float v[32] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1};
        std::memcpy(m->GetVertexBuffer()->GetLockedData(), v, sizeof v);
        m->GetVertexBuffer()->Unlock();
        m->GetIndexBuffer()->Lock();
        // Two triangles share the diagonal from vertex 0 to vertex 2. The indices are 32 bits
        // wide, and the copy relies on the index buffer using the same width.
        const uint32_t ix[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(m->GetIndexBuffer()->GetLockedData(), ix, sizeof ix);
        m->GetIndexBuffer()->Unlock();
        m->SetPartCount(1);
        m->CreateIndexedPart(0, 2, 4, 0);
        return m;
    }

    std::filesystem::path dir;
    std::unique_ptr<gfx::RecordingDevice> device;
    CRenderer* renderer = nullptr;
    CMesh* mesh = nullptr;
    CBatchBufferManager* manager = nullptr;
    CSceneNode* node = nullptr;
    std::vector<CDecorationObject*> decorations;
};

void BM_ContainerUpdate2000Decorations(benchmark::State& state) {
    Scene scene;
    float t = 0.0f;
    for (auto _ : state) {
        // Nothing is registered or retired inside the loop, so this times the steady state:
        // walking the containers and refreshing the animated objects, with no objects entering or
        // leaving.
        scene.manager->Update(t);
        t += 0.1f;
    }
    int64_t live = 0;
    // Counts what the queues really hold after the run. A result below 2,000 means some
    // decorations did not get into a batch, and the timing then covers less work than the name
    // says.
    for (int i = 0; i < scene.manager->GetContainerCount(); ++i)
        for (const CBatchQueue& q : scene.manager->GetContainerAt(i)->Queues()) live += static_cast<int64_t>(q.live.size());
    state.counters["live"] = static_cast<double>(live);
}
BENCHMARK(BM_ContainerUpdate2000Decorations)->Unit(benchmark::kMicrosecond);

// range 0: batched containers; 1: one draw per decoration through its own mesh instance.
void BM_DrawSubmission(benchmark::State& state) {
    Scene scene;
    const bool batched = state.range(0) == 0;
    for (auto _ : state) {
        if (batched) {
            // One pass over the ten containers stands for a frame; the other branch makes 2,000
            // separate Render calls for the same decorations.
            for (int i = 0; i < scene.manager->GetContainerCount(); ++i) scene.manager->GetContainerAt(i)->Render();
        } else {
            for (CDecorationObject* o : scene.decorations) o->GetMeshInstance()->Render();
        }
        // Counting and clearing the recorded calls stays outside the measured time. Clearing in
        // each iteration stops the log from growing and makes the counter the draws of a single
        // frame, not a running total.
        state.PauseTiming();
        state.counters["draws"] = static_cast<double>(scene.device->CountOf("DrawIndexedPrimitive"));
        scene.device->ClearCalls();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawSubmission)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
