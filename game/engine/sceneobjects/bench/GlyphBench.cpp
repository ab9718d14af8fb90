// Text drawing throughput: glyphs written and drawn per millisecond, on a recording device so
// that the figure is the font's own work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CFilename.h"
#include "core/CFileSystem.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "platform/gfx/RecordingDevice.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "render/CRenderer.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"

namespace {

using namespace brisko;

// Google Benchmark may call this function several times while it settles the iteration count, so
// each call builds its whole setup and puts the shared state back at the end.
void BM_DrawText(benchmark::State& state) {
    RegisterCoreClasses();
    RegisterSceneClasses();
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 64;
    auto device = std::make_unique<gfx::RecordingDevice>(pp);
    SetD3DDevice(device.get());
    const std::string dir = std::filesystem::temp_directory_path().string() + "/brisko_glyph_bench/";
    std::filesystem::create_directories(dir);
    CFilename::SetDataDirectory(dir);
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    renderer->Initialize();
    // A process-wide switch, turned on again after the run.
    CDrawPrimitives::SetBasicShadersEnabled(false);
    auto* draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
    draw->Initialize();
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName("DejaVu Sans");
    font->SetMetricsFilename(MakeFilename("Bench.fnt", kFolderData));
    font->SetBitmapFilename(MakeFilename("Bench.png", kFolderData));
    font->Initialize();
    // Done before the timed loop, so creating the font's device objects is not part of the figure.
    font->CreateDeviceObjects(false);

    const std::string text(static_cast<size_t>(state.range(0)), 'g');
    // The horizontal limit is far beyond the longest text, so clipping does not cut glyphs out of
    // the count.
    const CTextClip clip{0, 0, 1 << 30, 64};
    for (auto _ : state) benchmark::DoNotOptimize(font->DrawText(text.c_str(), 0, 0, CColor(1, 1, 1, 1), clip));
    // kIsRate divides by the elapsed seconds, and the 1000 turns that into milliseconds: 64 glyphs
    // over 1,000,000 iterations in 2 seconds gives 32,000 glyphs/ms.
    state.counters["glyphs/ms"] = benchmark::Counter(
        static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);

    // Users go before what they use: font and drawer, then renderer, and the device pointer is
    // cleared before the device itself is destroyed on return.
    font->Uninitialize();
    draw->Uninitialize();
    CDrawPrimitives::SetBasicShadersEnabled(true);
    renderer->Uninitialize();
    CPackageManager::DestroyInstance();
    CFileSystem::DestroyInstance();
    SetD3DDevice(nullptr);
    std::filesystem::remove_all(dir);
}
// The argument is the number of glyphs in the text.
BENCHMARK(BM_DrawText)->Arg(16)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
