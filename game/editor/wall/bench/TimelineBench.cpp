// The track editor's timeline with 1,000 beats: drawing it (target: under 1 ms a frame on one
// core, on the recording device so that the frame's own work is measured) and rebuilding it over
// 1,000 track items.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "TextureGen.h"
#include "WindowBenchSetup.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/ReportingHooks.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "editorwall/EditorWallClasses.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "wall/CLevelData.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallTracks.h"

namespace brisko {
namespace {

// Initialization comes before the id is set. Without an id the object is left unnamed, as the
// track items below are.
template <typename T>
T* Make(const char* id = nullptr) {
    auto* o = static_cast<T*>(T::CreateInstance());
    o->Initialize();
    if (id) o->SetId(id);
    return o;
}

// 1,000 beats of 0.5 s: a wall, gem, spline gem or bumper on every beat, four colour sections.
void RegisterStripClasses() {
    // With no hook set, warnings are not passed on while the benchmark runs.
    WarningHook = nullptr;
    RegisterRenderMeshClasses();
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterLevelClasses();
    RegisterGemObjectClasses();
    RegisterEditorWallClasses();
}

// The complete scene both benchmarks share. Each builds its own before its loop, so none of this
// setup is timed.
struct Strip : bench::WindowBenchSetup {
    // The registration function goes to the base constructor, which finishes before this body
    // creates its first object.
    Strip() : WindowBenchSetup(1090, 55, false, &RegisterStripClasses) {
        CPackageManager::Get()->Initialize();
        // The beat frames and the timeline's font go to a folder of the benchmark's own.
        folder = std::filesystem::temp_directory_path() / ("brisko_timeline_bench_" + std::to_string(::getpid()));
        for (const texgen::TextureFile& t : texgen::DefaultTextures()) {
            const std::string prefix = "Quillmoor\\";
            // Searching backwards from position 0 can match only at the start, so this keeps just
            // the textures whose path begins with the track editor's folder.
            if (t.relativePath.rfind(prefix + "Games\\ZovoVize\\Quillmoor\\TrackEditor", 0) != 0) continue;
            // The leading folder is cut off and the backslashes are turned round, so the files
            // land under the new data directory with the paths that remain.
            std::string relative = t.relativePath.substr(prefix.size());
            std::replace(relative.begin(), relative.end(), '\\', '/');
            std::string error;
            texgen::WritePngFile((folder / relative).string(), t.image, error);
        }
        // Set before the timeline is created. The slash at the end marks the path as a folder for
        // names appended to it.
        CFilename::SetDataDirectory(folder.string() + "/");

        data = Make<CLevelData>("ID_LEVEL_DATA");
        // 120 beats a minute is 0.5 s a beat, so 500 s hold the 1,000 beats that the draw
        // benchmark checks for.
        data->SetTrackBPM(120.0f);
        data->SetTrackLength(500.0f);
        track = Make<CWallTrackData>("ID_WALL_TRACK_DATA");
        pickups = Make<CPickupManager>("ID_PICKUP_MANAGER");
        splines = Make<CSplineGemManager>("ID_SPLINE_GEM_MANAGER");
        bumpers = Make<CBumperManager>("ID_BUMPER_MANAGER");
        colors = Make<CTrackEditorTimelineBeatColors>("ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
        for (int32_t i = 0; i < 1000; ++i) {
            // The extra 0.1 s puts each item inside its beat and not on the border between two:
            // item 3 lies at 1.6 s, within beat 3 from 1.5 to 2.0 s.
            const float t = 0.5f * static_cast<float>(i) + 0.1f;
            // The remainder cycles through the four kinds, giving 250 of each.
            switch (i % 4) {
            case 0: {
                auto* w = Make<CShortWallTrackData>();
                w->SetTime(t);
                track->AddWallData(w);
                break;
            }
            case 1: {
                auto* g = Make<CPickupData>();
                g->SetStartTime(t);
                pickups->AddPickupsData(g);
                break;
            }
            case 2: {
                auto* s = Make<CSplineGemData>();
                s->SetStartTime(t);
                splines->AddSplineGemsData(s);
                break;
            }
            default: {
                auto* b = Make<CBumperData>();
                b->SetStartTime(t);
                bumpers->AddBumpersData(b);
            }
            }
        }
        for (int32_t k = 0; k < 4; ++k) {
            auto* mark = Make<CTrackEditorTimelineBeatColor>();
            // The marks fall on beats 100, 300, 500 and 700.
            mark->SetBeatIndex(100 + 200 * k);
            mark->SetBeatBackgroundColor(CColor(0.2f * static_cast<float>(k), 0.5f, 0.3f, 1.0f));
            colors->AddBeatColor(mark);
        }
        timeline = static_cast<CTrackEditorTimeline*>(CObjectRegistry::Get()->CreateObject("CTrackEditorTimeline"));
        timeline->CreateArea();
        timeline->Initialize();
        timeline->SetSize(1090, 55);
        // Comes after the level data, the items and the colour marks exist, as the beats are built
        // from them.
        timeline->RebuildFromLevelData();
        timeline->SetCurrentBeat(500, 0.25f);
    }
    ~Strip() {
        // The timeline is taken down before the package manager is destroyed and its files are
        // deleted.
        timeline->Uninitialize();
        CPackageManager::DestroyInstance();
        std::error_code ec;
        // The overload with an error code reports a failed delete without throwing, which would
        // end the program from a destructor.
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    CLevelData* data = nullptr;
    CWallTrackData* track = nullptr;
    CPickupManager* pickups = nullptr;
    CSplineGemManager* splines = nullptr;
    CBumperManager* bumpers = nullptr;
    CTrackEditorTimelineBeatColors* colors = nullptr;
    CTrackEditorTimeline* timeline = nullptr;
};

void BM_TimelineDraw1000Beats(benchmark::State& state) {
    Strip strip;
    // After this call the loop below runs no iterations, so a strip of the wrong size gives an
    // error and not a misleading time.
    if (strip.timeline->GetBeatCount() != 1000) state.SkipWithError("the strip does not hold 1,000 beats");
    for (auto _ : state) {
        strip.device.BeginScene();
        strip.timeline->DrawContent();
        strip.device.EndScene();
        // Empties the recorded calls every frame; otherwise the log would grow with the iterations
        // and distort later ones. Its cost is part of the measured time.
        strip.device.ClearCalls();
        // Makes the compiler treat memory as read here, so the writes of the frame cannot be
        // optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TimelineDraw1000Beats)->Unit(benchmark::kMicrosecond);

void BM_TimelineRebuildOver1000Items(benchmark::State& state) {
    // The constructor has already built the timeline once, so every timed pass replaces an
    // existing set of beats.
    Strip strip;
    for (auto _ : state) {
        strip.timeline->RebuildFromLevelData();
        benchmark::ClobberMemory();
    }
    int32_t attached = 0;
    // Counts beats that hold an item, after the timed loop. A total of 1,000 shows that no two
    // items ended up competing for one beat.
    for (const CTrackEditorBeatButton* b : strip.timeline->GetBeats()) attached += b->GetItem() ? 1 : 0;
    if (attached != 1000) state.SkipWithError("not every item was attached");
}
BENCHMARK(BM_TimelineRebuildOver1000Items)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
