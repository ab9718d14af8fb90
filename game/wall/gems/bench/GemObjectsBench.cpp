// One level frame of the gem, bumper, squid and debris managers: 168 pickups on the track,
// two 20-gem splines, 20 bumpers, 8 squids and a 24-brick burst, tested against two avatars
// of 2,000 body points each. Target: 0.5 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "core/ReportingHooks.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CInvasionObjectManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace {

using namespace brisko;

// Creates an object through its class's own factory and initialises it, so the setup below never
// works with an uninitialised object.
template <typename T>
T* Make() {
    auto* o = static_cast<T*>(T::CreateInstance());
    o->Initialize();
    return o;
}

// The body reaches 0.78 to the right of x0. With -0.9 and 0.1 the two players cover x from -0.9 to
// -0.12 and from 0.1 to 0.88, so they do not overlap.
std::vector<SAvatarPoint> Body(float x0) {
    // A 40 x 50 grid of points standing 1.6 m tall, 0.5 m in front of the player's plane.
    std::vector<SAvatarPoint> points;
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 40; ++c)
            points.push_back({x0 + 0.02f * static_cast<float>(c), 0.032f * static_cast<float>(r), 0.1f, 0.0f});
    return points;
}

void BM_GemObjectsFrame(benchmark::State& state) {
    RegisterWallClasses();
    RegisterWallObjectClasses();
    RegisterLevelClasses();
    RegisterGemObjectClasses();
    WarningHook = nullptr;
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    avatars->Initialize();
    auto* data = Make<CLevelData>();
    // The level data is not passed to any manager below; its id is what makes it available to
    // them.
    data->SetId("ID_LEVEL_DATA");
    auto* game = Make<CGameData>();
    game->SetId("ID_GAME_DATA");
    auto* one = Make<CGameAvatar>();
    one->SetId("ID_GAME_AVATAR");
    auto* two = Make<CGameAvatar>();
    two->SetId("ID_GAME_AVATAR_TWO");
    // Index 1 selects the second touch record in CBumperObject::RecordOf, so each player's
    // progress on a bumper is kept apart.
    two->SetPlayerIndex(1);
    one->SetPlayerPoints(Body(-0.9f));
    two->SetPlayerPoints(Body(0.1f));
    avatars->SetPlayerOne(one);
    avatars->SetPlayerTwo(two);
    data->SetMediumVisibilityFarPlane(1.0e6f);
    data->SetFarVisibilityFarPlane(1.0e6f);

    // Gems spread ahead of the player and out of reach, so that every one is tested each frame.
    auto* pickups = Make<CPickupManager>();
    for (int i = 0; i < 168; ++i) {
        auto* r = Make<CPickupData>();
        r->SetStartTime(0.5f + 0.01f * static_cast<float>(i));
        // The bodies end at x = 0.88, so gems at 3 stay more than two metres away and are not used
        // up by being collected.
        r->SetPositionX(3.0f);
        pickups->AddPickupsData(r);
    }
    // The objects are built from the records, so all records have to be added first.
    pickups->CreatePickupObjects();
    for (CPickupObject* p : pickups->GetPickups()) p->SetIsOnTrack(true);
    auto* splines = Make<CSplineGemManager>();
    for (int s = 0; s < 2; ++s) {
        auto* row = Make<CSplineGemData>();
        row->SetGemCount(20);
        row->SetStartTime(0.6f);
        row->SetStartPositionX(s ? 3.0f : -3.0f);
        splines->AddSplineGemsData(row);
    }
    splines->CreateGemObjects();
    for (CPickupObject* g : splines->GetGems()) g->SetIsOnTrack(true);
    auto* node = Make<CSceneNode>();
    auto* bumpers = Make<CBumperManager>();
    bumpers->SetLevelNode(node);
    for (int i = 0; i < 20; ++i) {
        auto* b = Make<CBumperData>();
        // Targets run from 1.2 to 1.58. At t = 1.0 they have 0.2 to 0.58 left, close to or inside
        // the kStrike time of 0.56, which keeps the touch tests busy.
        b->SetStartTime(1.2f + 0.02f * static_cast<float>(i));
        b->SetPositionX(0.1f * static_cast<float>(i % 5));
        bumpers->AddBumpersData(b);
    }
    bumpers->CreateBumpers();
    auto* invasions = Make<CInvasionObjectManager>();
    invasions->SetLevelNode(node);
    for (int g = 0; g < 2; ++g) {
        auto* group = Make<CInvasionGroup>();
        for (int i = 0; i < 4; ++i) {
            auto* o = Make<CInvasionObject>();
            o->SetStartPosition(CVector3(-2.0f + static_cast<float>(i), 3.0f, 8.0f));
            o->SetFinalPosition(CVector3(-2.0f + static_cast<float>(i), 2.5f, 4.0f));
            group->AddInvasionObjects(o);
        }
        invasions->AddInvasionGroups(group);
    }
    invasions->Reset();
    invasions->SetUpGroups();
    // Uses the same time at which the measured loop begins, so objects already due are active in
    // the first frame.
    invasions->ActivateDueObjects(1.0f);
    auto* debris = Make<CPhysicalObjectsManager>();
    debris->SetId("ID_PHYSICAL_OBJECTS_MANAGER");
    debris->SpawnBricks(true);

    // A fixed step, independent of how long a frame really takes, gives every run the same work. A
    // pass from 1.0 to 1.25 lasts about 15 frames.
    const float dt = 1.0f / 60.0f;
    float t = 1.0f;
    for (auto _ : state) {
        // Pickups and spline gems take a position along the track, time multiplied by speed, while
        // the bumpers take the time itself.
        const float cursor = t * data->GetTrackSpeed();
        pickups->UpdatePickups(cursor);
        splines->UpdateGems(cursor);
        bumpers->Update(t);
        // The count starts at zero each frame and goes through UpdateObjects before ScoreHits
        // receives it, so these calls must keep their order.
        int32_t count = 0;
        invasions->UpdateObjects(dt, t, count, std::numeric_limits<float>::max());
        invasions->ScoreHits(one, two, count, dt);
        invasions->ActivateDueObjects(t);
        debris->Update(dt);
        // A new burst follows as soon as the last brick is gone; otherwise later frames would
        // measure an empty debris manager.
        if (debris->GetActiveCount() == 0) debris->SpawnBricks(true);
        benchmark::DoNotOptimize(count);
        // The same stretch of track over and over.
        t = t + dt > 1.25f ? 1.0f : t + dt;
    }
    // This text is not computed from the setup, so a change to any count above has to be repeated
    // here.
    state.SetLabel("168 pickups, 40 spline gems, 20 bumpers, 8 squids, 24 bricks, 2 x 2000 points");
}
// In this unit the target of 0.5 ms reads as 500.
BENCHMARK(BM_GemObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
