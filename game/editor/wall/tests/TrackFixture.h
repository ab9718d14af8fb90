#pragma once
// The level-side records the track editor works on: level data, the wall track and the three
// item managers with their Ids, all in one level package.
#include <gtest/gtest.h>

#include <vector>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CObjectRef.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "editorwall/EditorWallClasses.h"
#include "wall/CLevelData.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallTracks.h"

namespace brisko::test {

class TrackFixture : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterLevelClasses();
        RegisterGemObjectClasses();
        RegisterEditorWallClasses();
        level = packages->NewPackage("Level");
        data = Make<CLevelData>("ID_LEVEL_DATA");
        track = Make<CWallTrackData>("ID_WALL_TRACK_DATA");
        pickups = Make<CPickupManager>("ID_PICKUP_MANAGER");
        splines = Make<CSplineGemManager>("ID_SPLINE_GEM_MANAGER");
        bumpers = Make<CBumperManager>("ID_BUMPER_MANAGER");
    }
    void TearDown() override {
        // Objects of the packages go with the package manager.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            if (CBaseClass* o = it->Get(); o && !o->GetPackage()) o->Uninitialize();
        owned.clear();
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    // A new initialised object in the level package, under the Id when one is given.
    template <typename T>
    T* Make(const char* id = nullptr) {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        if (id) o->SetId(id);
        level->AddObject(o);
        owned.emplace_back(o);
        return o;
    }
    CShortWallTrackData* AddWall(float time, float offset = 0.0f) {
        auto* w = Make<CShortWallTrackData>();
        w->SetTime(time);
        w->SetTimeOffset(offset);
        track->AddWallData(w);
        return w;
    }
    CPickupData* AddGem(float time, float offset = 0.0f) {
        auto* g = Make<CPickupData>();
        g->SetStartTime(time);
        g->SetTimeOffset(offset);
        pickups->AddPickupsData(g);
        return g;
    }
    // A window of that class made inside a parent stays there, without a title frame.
    void ExpectStaysInsideItsParent(const char* className) {
        auto* host = static_cast<CWindow*>(CWindow::CreateInstance());
        host->Initialize();
        root->AddChild(host, false);
        auto* inner = static_cast<CWindow*>(CObjectRegistry::Get()->CreateObject(className));
        host->AddChild(inner, false);
        EXPECT_EQ(inner->Initialize(), kOk) << className;
        EXPECT_EQ(inner->GetParent(), host) << className;
        EXPECT_NE(inner->GetDecoratorType(), DECORATOR_TitleFrame) << className;
        inner->Uninitialize();
        host->Uninitialize();
    }
    // Takes the object with that Id away (the package forgets it).
    static void Kill(CBaseClass* o) { o->Uninitialize(); }

    CPackage* level = nullptr;
    CLevelData* data = nullptr;
    CWallTrackData* track = nullptr;
    CPickupManager* pickups = nullptr;
    CSplineGemManager* splines = nullptr;
    CBumperManager* bumpers = nullptr;
    std::vector<CObjectRef> owned;
};

}  // namespace brisko::test
