/*
 * Builds the world a level test runs in: registered classes, tuning records with Ids, five
 * completion grades, the avatar manager and a level that is created but not yet initialised. A
 * test places its walls first, then calls Start, and moves time with Run or direct updates. The
 * shape fit is answered from a table that Wall fills, so grades and points follow from numbers the
 * test chose. TearDown ends the level before the records it uses and puts the global hooks back.
 */
#pragma once
// A level with its tuning records, walls placed by time, scripted fits and the avatar
// manager's two scores.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/ReportingHooks.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterLevelClasses();
        m_savedWarn = WarningHook;
        // Warnings are silenced for the test; TearDown restores the saved hook.
        WarningHook = [](const char*) {};
        GetLevelHooks() = LevelHooks();
        GetLevelHooks().log = [this](const std::string& line) { lines.push_back(line); };
        avatars = CAvatarManager::GetInstance();
        avatars->Initialize();
        data = Make<CLevelData>();
        game = Make<CGameData>();
        track = Make<CWallTrackData>();
        // Defaults are applied at initialisation: the level links its records by Id.
        data->SetId("ID_LEVEL_DATA");
        game->SetId("ID_GAME_DATA");
        track->SetId("ID_WALL_TRACK_DATA");
        // Points from the lowest grade to the highest; index 4 is the top grade that tests expect
        // to pay 500.
        const int32_t points[5] = {0, 100, 200, 300, 500};
        for (int32_t i = 0; i < 5; ++i) {
            grades[i] = Make<CCompletionData>();
            grades[i]->SetCompletionScore(points[i]);
            grades[i]->SetSoundType(SOUND_LEVEL_TYPE_None);
        }
        game->SetCompletionLowerData(grades[0]);
        game->SetCompletionLowData(grades[1]);
        game->SetCompletionAverageData(grades[2]);
        game->SetCompletionGoodData(grades[3]);
        game->SetCompletionHighData(grades[4]);
        level = static_cast<CLevel*>(CLevel::CreateInstance());
        level->shapeFit = [this](CWallBasedObject* wall, int32_t players) {
            fits.push_back(players);
            auto it = fill.find(wall);
            // A wall not placed through Wall fits with 0. A fit for both players reads the left
            // value; the second value is read for the right player alone.
            if (it == fill.end()) return 0.0f;
            return players == CWallBasedObject::kPlayerRight ? it->second.second : it->second.first;
        };
    }
    void TearDown() override {
        // Uninitialize also frees an initialised level, so delete is for one that was not started.
        // A test that ends its level itself must clear the flag and the pointer, or create a new
        // level.
        if (initialised) level->Uninitialize();
        else delete level;
        avatars->Uninitialize();
        for (CBaseClass* o : objects) o->Uninitialize();
        GetLevelHooks() = LevelHooks();
        WarningHook = m_savedWarn;
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        // TearDown uninitialises what is listed here, so a test that does this earlier must take
        // the object off the list.
        objects.push_back(o);
        return o;
    }
    // A wall at a track time, with the fill the players reach on it.
    CWallBasedObject* Wall(float time, float fillLeft = 0.0f, float fillRight = 0.0f) {
        auto* w = Make<CWallBasedObject>();
        w->SetLevelData(data);
        w->SetTrackTimePosition(time);
        // Position follows from time: at a track speed of 10, a wall at 3 s stands at 30.
        w->SetTrackPosition(time * data->GetTrackSpeed());
        level->RegisterWall(w);
        fill[w] = {fillLeft, fillRight};
        // The track gets one entry per wall, which the maximum score counts.
        track->AddWallData(Make<CWallData>());
        return w;
    }
    void Start() {
        // A failed assertion leaves this helper before the flag is set, so TearDown deletes the
        // level.
        ASSERT_EQ(level->Initialize(), kOk);
        initialised = true;
    }
    CPlayerScore* Left() const { return dynamic_cast<CPlayerScore*>(avatars->GetLeftScore()); }
    CPlayerScore* Right() const { return dynamic_cast<CPlayerScore*>(avatars->GetRightScore()); }
    // Runs frames of dt until the predicate holds or n frames passed.
    template <typename P>
    int Run(float dt, int n, P until) {
        for (int i = 0; i < n; ++i) {
            // Checked before each update: 0 means it already held. After the last update it is not
            // checked again, so n means it was not seen to hold.
            if (until()) return i;
            level->Update(dt);
        }
        return n;
    }

    CAvatarManager* avatars = nullptr;
    CLevelData* data = nullptr;
    CGameData* game = nullptr;
    CWallTrackData* track = nullptr;
    CCompletionData* grades[5] = {};
    CLevel* level = nullptr;
    bool initialised = false;
    std::map<CWallBasedObject*, std::pair<float, float>> fill;
    std::vector<int32_t> fits;
    std::vector<std::string> lines;
    std::vector<CBaseClass*> objects;
    ReportHook m_savedWarn = nullptr;
};

}  // namespace brisko::test
