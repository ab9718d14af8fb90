// One level frame with 300 walls and 3,000 other track objects spread along a 90-second track,
// plus the given number of objects still waiting beyond it; the frames loop over the track so
// every group keeps showing and retiring.
#include <benchmark/benchmark.h>

#include <vector>

#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "wallobjects/WallObjectClasses.h"

namespace {

using namespace brisko;

// Only CLevel::Update is timed, at a fixed step of 1/60 s; the range argument sets the waiting
// objects, so the runs show what these cost per frame.
void BM_LevelUpdate(benchmark::State& state) {
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterLevelClasses();
    // Without a log hook the level's state lines go to standard output, into the benchmark's
    // report.
    GetLevelHooks().log = [](const std::string&) {};
    auto* data = static_cast<CLevelData*>(CLevelData::CreateInstance());
    data->Initialize();
    auto* game = static_cast<CGameData*>(CGameData::CreateInstance());
    game->Initialize();
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    data->SetId("ID_LEVEL_DATA");
    game->SetId("ID_GAME_DATA");
    // A constant fit replaces the wall's own, so shape matching stays out of the measured time.
    level->shapeFit = [](CWallBasedObject*, int32_t) { return 0.5f; };
    std::vector<CBaseClass*> made;
    const float length = 90.0f;
    for (int i = 0; i < 300; ++i) {
        auto* w = static_cast<CWallBasedObject*>(CWallBasedObject::CreateInstance());
        w->Initialize();
        // One wall every 0.3 s: wall 100 stands at 30 s, the last at 89.7 s.
        w->SetTrackTimePosition(length * static_cast<float>(i) / 300.0f);
        w->SetTrackPosition(w->GetTrackTimePosition() * data->GetTrackSpeed());
        level->RegisterWall(w);
        made.push_back(w);
    }
    const int others = 3000;
    const auto waiting = static_cast<int>(state.range(0));
    const float end = length * data->GetTrackSpeed();
    for (int i = 0; i < others + waiting; ++i) {
        auto* o = static_cast<CTrackObject*>(CTrackObject::CreateInstance());
        o->Initialize();
        o->SetVisibilityType(static_cast<EVisibilityType>(i % 3));
        // The first 3,000 stay short of the track's end; waiting ones start at twice its length,
        // one unit apart.
        const float position = i < others ? end * static_cast<float>(i) / static_cast<float>(others)
                                          : 2.0f * end + static_cast<float>(i);
        o->SetTrackPosition(position);
        level->AddTrackObject(o);
        made.push_back(o);
    }
    level->Initialize();
    level->SetTimeCursor(2.5f);
    for (auto _ : state) {
        level->Update(1.0f / 60.0f);
        if (level->GetTimeCursor() > length - 1.0f) {
            // The jump back is not a normal frame, so its cost is kept out of the timing.
            state.PauseTiming();
            level->SetTimeCursor(2.5f);
            state.ResumeTiming();
        }
    }
    // The level goes first, while the objects it points to but does not own are still alive.
    level->Uninitialize();
    for (CBaseClass* o : made) o->Uninitialize();
    data->Uninitialize();
    game->Uninitialize();
}
BENCHMARK(BM_LevelUpdate)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
