// A frame of the viewport drawing the deferred lights through its pipeline on the recording
// device: CPU time, device calls and effect parameter sets per frame for 1, 8 and 32 lights.
// Target: 32 lights within 1 ms on one core; unchanged lights send no parameter after frame one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brisko_render_testing/CountingEffect.h"
#include "DeferredTestEffect.h"
#include "app/CApplicationSettings.h"
#include "shell/CGame.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/ReportingHooks.h"
#include "meshloading/MeshLoadingClasses.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CPlatformShaderEffect.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/RenderMeshClasses.h"

namespace {

using namespace brisko;

// Installed below as the effect filter, so that calls on the effects pass through a wrapper that
// counts them by name.
gfx::Effect* Wrap(gfx::Effect* created) { return new test::CountingEffect(created); }

// Adds up the calls whose name begins with Set, without SetTechnique, which selects a technique
// and sends no value. Counts of 3 for SetFloat, 2 for SetMatrix and 4 for SetTechnique would give
// 5.
int ParameterSets() {
    int n = 0;
    // Searching backwards from position 0 can match at the start of the name alone, which makes
    // rfind a prefix test.
    for (const auto& [name, count] : test::CountingEffect::Counts())
        if (name.rfind("Set", 0) == 0 && name != "SetTechnique") n += count;
    return n;
}

// Builds the scene outside the timed loop, renders one frame to settle it, then times repeated
// renders. Nothing in the scene changes between frames, so the parameter count shows what is sent
// again for unchanged lights.
void DeferredLightsFrame(benchmark::State& state) {
    const int lightCount = static_cast<int>(state.range(0));
    WarningHook = nullptr;
    RegisterCoreClasses();
    RegisterRenderClasses();
    InstallObjectSerialization();
    RegisterSceneClasses();
    RegisterRenderMeshClasses();
    RegisterMeshLoadingClasses();
    RegisterPipelineClasses();
    InstallRenderPipelineHooks();
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/brisko_light_bench_XXXXXX";
    const std::string dir = std::string(mkdtemp(pattern)) + "/";
    // The data directory is shared by the whole process, so the old value is kept and put back at
    // the end.
    const std::string savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(dir);
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the asset loads it.
    std::ofstream(dir + "Deferred.fx") << test::kDeferredFx;

    gfx::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = params.BackBufferHeight = 64;
    params.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    params.EnableAutoDepthStencil = true;
    params.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    auto device = std::make_unique<gfx::RecordingDevice>(params);
    SetD3DDevice(device.get());
    // Set before the asset and the effects are initialised, so that the effects they create are
    // counted.
    CPlatformShaderEffect::SetEffectFilter(&Wrap);
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    renderer->Initialize();
    renderer->SetPipeline(RENDER_PIPELINE_Flexible);
    auto* settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    settings->Initialize();
    settings->RegisterOption("DoRendering", true);
    CFilename::SetDataDirectory(dir);   // the settings name their own data folder
    CViewport::SetSettingsSource(settings);

    auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    asset->StoreAssetFilename(MakeFilename("Deferred.fx", kFolderData));
    asset->Initialize();
    auto* graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    graph->Initialize();
    auto* pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
    pipeline->Initialize();
    std::vector<CShaderEffect*> effects;
    // The deferred shaders are separate effects on one shared asset, so each slot has parameters
    // of its own.
    for (int32_t i = 0; i < CRenderPipeline::kDeferredShaderCount; ++i) {
        auto* e = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        e->StoreShaderEffectAsset(asset);
        e->Initialize();
        effects.push_back(e);
        pipeline->SetDeferredShader(i, e);
    }
    auto* step = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
    step->Initialize();
    step->SetAction(RENDER_PIPELINE_ACTION_RenderForEachLight);
    pipeline->AddStep(step);

    std::vector<CSceneLight*> lights;
    // The types repeat in threes and specular alternates: 32 lights are 11 point, 11 spot and 10
    // directional, and 16 of them are specular.
    const ELightType types[3] = {LIGHT_POINT, LIGHT_SPOT, LIGHT_DIRECTIONAL};
    for (int i = 0; i < lightCount; ++i) {
        auto* light = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
        light->Initialize();
        light->SetType(types[i % 3]);
        light->SetUseSpecular(i % 2 == 0);
        CMatrix at;
        at.SetIdentity();
        // Row 3 of the matrix is the translation. The lights stand in rows of 8 with x from -4 to
        // 3, each row 1 further along z: light 13 is at (1, 3, 1).
        at.m[3][0] = static_cast<float>(i % 8) - 4.0f;
        at.m[3][1] = 3.0f;
        at.m[3][2] = static_cast<float>(i / 8);
        light->SetLocalMatrix(at);
        graph->GetRoot()->AddChild(light);
        lights.push_back(light);
    }

    CGame game;
    game.SetRenderPipeline(pipeline);
    game.SetActiveSceneGraph(graph);
    auto* viewport = static_cast<CViewport*>(CViewport::CreateInstance());
    viewport->SetOwnerGame(&game);
    viewport->Initialize();
    viewport->SetSize(64, 64);
    viewport->Render();   // frame one sends every value

    size_t calls = 0;
    int sets = 0;
    for (auto _ : state) {
        // Both records are emptied for each frame, so what is read after Render belongs to that
        // frame alone. This clearing is part of the measured time.
        device->ClearCalls();
        test::CountingEffect::Counts().clear();
        viewport->Render();
        calls += device->Calls().size();
        sets += ParameterSets();
    }
    // The loop chooses its own number of iterations, so the totals are divided by it to stay
    // comparable between runs.
    const double frames = static_cast<double>(state.iterations());
    state.counters["device_calls_per_frame"] = static_cast<double>(calls) / frames;
    state.counters["parameter_sets_per_frame"] = static_cast<double>(sets) / frames;

    // Users go before the things they use: the viewport first, later the pipeline, then its
    // effects, and the asset after the effects.
    viewport->Uninitialize();
    for (CSceneLight* l : lights) l->Uninitialize();
    step->Uninitialize();
    pipeline->Uninitialize();
    for (CShaderEffect* e : effects) e->Uninitialize();
    graph->Uninitialize();
    asset->Uninitialize();
    // Cleared before the settings object goes, so that the viewport class does not keep a stale
    // pointer.
    CViewport::SetSettingsSource(nullptr);
    settings->Uninitialize();
    renderer->Uninitialize();
    CPlatformShaderEffect::SetEffectFilter(nullptr);
    // The device is destroyed when this function returns, so the global pointer to it is dropped
    // here, after the last Uninitialize.
    SetD3DDevice(nullptr);
    CFilename::SetDataDirectory(savedData);
    std::error_code ec;
    // With an error_code, a failed removal is reported in ec and does not throw out of the
    // benchmark.
    std::filesystem::remove_all(dir, ec);
}
// Each Arg is a run of its own and arrives in the function as state.range(0).
BENCHMARK(DeferredLightsFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
