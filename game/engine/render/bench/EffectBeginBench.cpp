// Cost of one effect Begin on the recording device: the device calls it makes and its time, with
// no changed parameter and with N changed matrices, colours and floats.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"

namespace brisko {
namespace {

// Eight named floats and eight named colours, all bound, plus the matrices.
std::string Source() {
    std::string s = "float4x4 World : WORLD;\nfloat4x4 Wvp : WORLDVIEWPROJECTION;\n";
    // Every value is used in the vertex shader but multiplied by 0, so the position remains the
    // plain Wvp product whatever the benchmark sets.
    std::string use = "mul(float4(p, 1), Wvp) + mul(float4(p, 1), World) * 0";
    for (int i = 0; i < 8; ++i) {
        // The part of the semantic after FLOATBYNAME_ is the name passed to SetNamedFloat, so "F0"
        // here must match the "F0" set by Setup and Change. The colours follow the same scheme
        // with SetNamedFloatFour.
        s += "float F" + std::to_string(i) + " : FLOATBYNAME_F" + std::to_string(i) + ";\n";
        s += "float4 C" + std::to_string(i) + " : FLOATFOURBYNAME_C" + std::to_string(i) + ";\n";
        use += " + (F" + std::to_string(i) + " + C" + std::to_string(i) + ") * 0";
    }
    s += "float4 VS(float3 p : POSITION) : POSITION { return " + use + "; }\n";
    s += "float4 PS() : COLOR0 { return float4(1, 1, 1, 1); }\n";
    s += "technique T { pass P { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }\n";
    return s;
}

struct Setup {
    Setup() {
        RegisterCoreClasses();
        RegisterRenderClasses();
        InstallObjectSerialization();
        dir = std::filesystem::temp_directory_path() / "brisko_render_bench";
        std::filesystem::create_directories(dir / "Shaders");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the asset reads it.
        std::ofstream(dir / "Shaders" / "Bench.fx") << Source();
        CFilename::SetDataDirectory(dir.string() + "/");
        // The device is set before the renderer, asset and effect are initialised, and the
        // destructor clears it only after all three are uninitialised.
        SetD3DDevice(&device);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        asset->StoreAssetFilename(MakeFilename("Shaders\\Bench.fx", kFolderData));
        asset->Initialize();
        effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        effect->StoreShaderEffectAsset(asset);
        effect->Initialize();
        // Every name gets a value up front, so a run with no changes measures parameters that are
        // already set.
        for (int i = 0; i < 8; ++i) {
            const float c[4] = {0, 0, 0, 1};
            renderer->SetNamedFloat("F" + std::to_string(i), 0.0f);
            renderer->SetNamedFloatFour("C" + std::to_string(i), c);
        }
    }
    ~Setup() {
        effect->Uninitialize();
        asset->Uninitialize();
        renderer->Uninitialize();
        SetD3DDevice(nullptr);
        CFileSystem::DestroyInstance();
        std::error_code ec;
        // The error_code overload is used so that a failed removal does not throw out of the
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
    gfx::RecordingDevice device;
    std::filesystem::path dir;
    CRenderer* renderer = nullptr;
    CShaderEffectAsset* asset = nullptr;
    CShaderEffect* effect = nullptr;
};

// Changes `changed` bound values (up to 18: the world matrix, then named floats and colours).
void Change(Setup& s, int changed, float step) {
    // The budget is spent in a fixed order. With changed = 4, the world matrix takes one and F0,
    // F1 and F2 take the other three; 17 covers the matrix, 8 floats and 8 colours. With 0, left
    // drops to -1 and both loops are skipped.
    int left = changed;
    if (left-- > 0) {
        CMatrix w;
        w.SetTranslation(CVector3(step, 0, 0));
        // Moving the world also changes the world-view-projection product, so this one change
        // affects both matrices of the effect.
        s.renderer->SetWorldMatrix(w);
    }
    for (int i = 0; i < 8 && left > 0; ++i, --left) s.renderer->SetNamedFloat("F" + std::to_string(i), step);
    for (int i = 0; i < 8 && left > 0; ++i, --left) {
        const float c[4] = {step, 0, 0, 1};
        s.renderer->SetNamedFloatFour("C" + std::to_string(i), c);
    }
}

void BM_EffectBegin(benchmark::State& state) {
    // Static, so the files, renderer and effect are built once and shared by all argument values.
    // Parameter values set in one run are still there when the next begins.
    static Setup setup;
    const int changed = static_cast<int>(state.range(0));
    float step = 0.0f;
    size_t calls = 0;
    int64_t begins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The step grows by 1 each time, so the values differ from those of the previous iteration
        // and count as real changes. This work and the clearing of the log stay outside the timed
        // part.
        Change(setup, changed, step += 1.0f);
        setup.device.ClearCalls();
        state.ResumeTiming();
        setup.effect->Begin();
        setup.effect->BeginPass(0);
        setup.effect->EndPass();
        setup.effect->End();
        state.PauseTiming();
        // Read after End and with the timer paused, so the count covers the full Begin, pass and
        // End sequence without adding to its time.
        calls += setup.device.Calls().size();
        ++begins;
        state.ResumeTiming();
    }
    state.counters["device_calls_per_begin"] = begins ? double(calls) / double(begins) : 0.0;
    state.counters["changed_parameters"] = changed;
}
// The arguments stand for no change, the world matrix alone, the matrix with three floats, and
// every value that Change can set.
BENCHMARK(BM_EffectBegin)->Arg(0)->Arg(1)->Arg(4)->Arg(17);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
