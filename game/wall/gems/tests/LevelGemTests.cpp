// The level drives the pickup, spline-gem and bumper managers it links by Id: their objects
// enter the track by distance, gems are collected as the track passes the player, and the
// managers' objects count in the end time and the maximum score. The edition's action turns a
// saved level's bumpers into gems that the next load finds.
#include <algorithm>

#include "brisko_wall_level_testing/LevelFixture.h"
#include "brisko_core_testing/TempFolder.h"
#include "core/CFileSystem.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/CPropertyInfo.h"
#include "core/FilePaths.h"
#include "walllevel/CLevelEdition.h"
#include "wallgems/CBumperManager.h"
#include "wall/CFlashManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"

namespace brisko::test {
namespace {

class LevelGemTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        RegisterGemObjectClasses();
        one = Make<CGameAvatar>();
        one->SetId("ID_GAME_AVATAR");
        avatars->SetPlayerOne(one);
        pickups = Make<CPickupManager>();
        pickups->SetId("ID_PICKUP_MANAGER");
        splines = Make<CSplineGemManager>();
        splines->SetId("ID_SPLINE_GEM_MANAGER");
        bumpers = Make<CBumperManager>();
        bumpers->SetId("ID_BUMPER_MANAGER");
        data->SetTrackSpeed(10.0f);
        data->SetStartTime(0.0f);
        for (float t : {3.0f, 4.0f}) {
            auto* r = Make<CPickupData>();
            r->SetStartTime(t);
            pickups->AddPickupsData(r);
        }
        auto* row = Make<CSplineGemData>();
        row->SetGemCount(3);
        row->SetStartTime(5.0f);
        splines->AddSplineGemsData(row);
        auto* b = Make<CBumperData>();
        b->SetStartTime(6.0f);
        bumpers->AddBumpersData(b);
    }
    void TearDown() override {
        // A level never initialised is deleted by the base fixture.
        if (initialised) {
            level->Uninitialize();
            initialised = false;
            level = nullptr;
        }
        LevelTest::TearDown();
    }
    CGameAvatar* one = nullptr;
    CPickupManager* pickups = nullptr;
    CSplineGemManager* splines = nullptr;
    CBumperManager* bumpers = nullptr;
};

TEST_F(LevelGemTest, ManagersBuildCountAndCollectThroughTheLevel) {
    level->SetId("ID_LEVEL");
    Start();
    ASSERT_EQ(pickups->GetPickups().size(), 2u);
    ASSERT_EQ(splines->GetGems().size(), 3u);
    ASSERT_EQ(bumpers->GetBumpers().size(), 1u);
    EXPECT_FLOAT_EQ(level->GetLastObjectTime(), 6.0f);
    EXPECT_EQ(level->ComputeMaxScore(), 5 * game->GetPickupScore() + game->GetBumperScore());
    // The player stands where the first gem passes.
    std::vector<SAvatarPoint> body = {{0.0f, 0.0f, 0.0f, 0.0f}};
    one->SetPlayerPoints(body);
    CPickupObject* first = pickups->GetPickups()[0];
    Run(0.05f, 200, [&] { return first->IsCollected(); });
    ASSERT_TRUE(first->IsCollected());
    EXPECT_TRUE(first->GetIsOnTrack());
    EXPECT_NEAR(level->GetTimeCursor(), 3.0f, 0.1f);
    EXPECT_EQ(Left()->GetGemsPoints() + Right()->GetGemsPoints(), game->GetPickupScore());
    // The spline's first gem follows at 5 s.
    CPickupObject* gem = splines->GetGems()[0];
    Run(0.05f, 200, [&] { return gem->IsCollected(); });
    EXPECT_TRUE(gem->IsCollected());
    EXPECT_NEAR(level->GetTimeCursor(), 5.0f, 0.1f);
}

TEST_F(LevelGemTest, FlashesReachThePickupBatchAndTheDebrisGroups) {
    auto* debris = Make<CPhysicalObjectsManager>();
    level->SetPhysicalObjectsManager(debris);
    ASSERT_NE(debris->GetFlashShaderGroup(), nullptr);
    EXPECT_EQ(level->GetDebrisShaderGroup(), debris->GetFlashShaderGroup());
    EXPECT_EQ(FlashRuleOf(pickups->GetClassName(), false), EFlashRule::PickupManager);
    auto* owner = dynamic_cast<IFlashShaderGroupOwner*>(static_cast<CSceneNode*>(pickups));
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(owner->GetFlashShaderGroup(), nullptr);
    level->SetPhysicalObjectsManager(nullptr);
    EXPECT_EQ(level->GetDebrisShaderGroup(), nullptr);
}

// While the level runs, the edition's action takes the bumper off the track and puts its gem on
// it at once, where the player collects it; what shows the records is told once.
TEST_F(LevelGemTest, BumpersConvertedWhileTheLevelRunsAreGemsOnTheTrackAtOnce) {
    level->SetId("ID_LEVEL");
    data->SetTrackBPM(120.0f);   // the gem comes half a second before the bumper: at 5.5 s
    Start();
    ASSERT_EQ(bumpers->GetBumpers().size(), 1u);
    Run(0.05f, 40, [] { return false; });
    // The conversion ends the bumper record.
    std::erase(objects, static_cast<CBaseClass*>(bumpers->GetBumpersDataAt(0)));
    int told = 0;
    GetLevelHooks().recordsChanged = [&] { ++told; };
    auto* edition = static_cast<CLevelEdition*>(CLevelEdition::CreateInstance());
    ASSERT_EQ(edition->Initialize(), kOk);
    edition->ConvertBumpersToGems();
    edition->Uninitialize();
    GetLevelHooks().recordsChanged = nullptr;
    // The gem record made joins no package here: the fixture ends it.
    for (int32_t i = 0; i < pickups->GetPickupsDataCount(); ++i)
        if (std::find(objects.begin(), objects.end(), pickups->GetPickupsDataAt(i)) == objects.end())
            objects.push_back(pickups->GetPickupsDataAt(i));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(bumpers->GetBumpers().empty());
    ASSERT_EQ(pickups->GetPickups().size(), 3u);
    CPickupObject* gem = pickups->GetPickups().back();
    EXPECT_FLOAT_EQ(gem->GetTrackTimePosition(), 5.5f);
    EXPECT_FLOAT_EQ(level->GetLastObjectTime(), 5.5f);
    EXPECT_EQ(level->ComputeMaxScore(), 6 * game->GetPickupScore());
    std::vector<SAvatarPoint> body = {{0.0f, 0.0f, 0.0f, 0.0f}};
    one->SetPlayerPoints(body);
    Run(0.05f, 200, [&] { return gem->IsCollected(); });
    EXPECT_TRUE(gem->IsCollected());
    EXPECT_TRUE(gem->GetIsOnTrack());
    EXPECT_NEAR(level->GetTimeCursor(), 5.5f, 0.1f);
}

class LevelEditionGemTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        RegisterGemObjectClasses();
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(folder.Path());
        packages = CPackageManager::Get();
    }
    void TearDown() override {
        if (edition) edition->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFilename::SetDataDirectory(m_savedData);
        LevelTest::TearDown();
    }
    static CFilename Name() { return MakeFilename("Level.pkg", kFolderData); }
    template <typename T>
    T* Find(CPackage* package) {
        for (int32_t i = 0; package && i < package->GetObjectCount(); ++i)
            if (auto* found = dynamic_cast<T*>(package->GetObjectAt(i))) return found;
        return nullptr;
    }
    // The level's package loaded again from its file.
    CPackage* Reload() {
        packages->UnloadAllPackages();
        return packages->LoadPackageFile(Name());
    }

    TempFolder folder;
    CPackageManager* packages = nullptr;
    CLevelEdition* edition = nullptr;
    std::string m_savedData;
};

TEST_F(LevelEditionGemTest, TheActionTurnsASavedLevelsBumpersIntoGemsThatLoadBack) {
    data->SetTrackBPM(120.0f);   // a beat of 0.5 s
    CPackage* package = packages->CreatePackage(Name());
    ASSERT_NE(package, nullptr);
    auto* pickups = static_cast<CPickupManager*>(CPickupManager::CreateInstance());
    pickups->Initialize();
    pickups->SetId("ID_PICKUP_MANAGER");
    package->AddObject(pickups);
    // The records are the managers' links, not the package's objects: the fixture releases them.
    auto* gem = Make<CPickupData>();
    gem->SetStartTime(5.0f);
    pickups->AddPickupsData(gem);
    auto* bumpers = static_cast<CBumperManager*>(CBumperManager::CreateInstance());
    bumpers->Initialize();
    bumpers->SetId("ID_BUMPER_MANAGER");
    package->AddObject(bumpers);
    struct Bumper {
        float start, offset, x, y;
    } const made[] = {{12.0f, 0.25f, -0.7f, 1.2f}, {3.0f, 0.0f, 0.7f, 1.5f}};
    for (const Bumper& b : made) {
        auto* record = Make<CBumperData>();
        record->SetStartTime(b.start);
        record->SetTimeOffset(b.offset);
        record->SetPositionX(b.x);
        record->SetPositionY(b.y);
        bumpers->AddBumpersData(record);
    }
    ASSERT_EQ(packages->SavePackage(package), kOk);

    // The level as loaded from its file, converted through the edition's action property.
    ASSERT_NE(Find<CBumperManager>(Reload()), nullptr);
    ASSERT_EQ(Find<CBumperManager>(packages->GetPackageAt(packages->GetPackageCount() - 1))->GetBumpersDataCount(), 2);
    edition = static_cast<CLevelEdition*>(CLevelEdition::CreateInstance());
    ASSERT_EQ(edition->Initialize(), kOk);
    ASSERT_NE(edition->GetPickupManager(), nullptr);
    ASSERT_NE(edition->GetBumperManager(), nullptr);
    CPropertyInfo* action = edition->FindProperty("ConvertBumpersToGems");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCategory(), kCategoryAction);
    EXPECT_FALSE(action->IsSaved());
    ASSERT_NE(action->GetActionAccessor(), nullptr);
    action->GetActionAccessor()->Invoke(edition);
    CPackage* converted = packages->GetPackageAt(packages->GetPackageCount() - 1);
    EXPECT_EQ(Find<CBumperManager>(converted)->GetBumpersDataCount(), 0);
    EXPECT_EQ(Find<CPickupManager>(converted)->GetPickupsDataCount(), 3);
    ASSERT_EQ(packages->SavePackage(converted), kOk);
    edition->Uninitialize();
    edition = nullptr;

    // Loaded again: gems one beat before the bumpers, in time order, and no bumper left.
    CPackage* loaded = Reload();
    auto* gems = Find<CPickupManager>(loaded);
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(Find<CBumperManager>(loaded), nullptr);
    EXPECT_EQ(Find<CBumperManager>(loaded)->GetBumpersDataCount(), 0);
    struct Gem {
        float start, offset, x, y;
    } const expected[] = {{2.5f, 0.0f, 0.7f, 1.5f}, {5.0f, 0.0f, 0.0f, 0.0f}, {11.5f, 0.25f, -0.7f, 1.2f}};
    ASSERT_EQ(gems->GetPickupsDataCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CPickupData* record = gems->GetPickupsDataAt(i);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->GetStartTime(), expected[i].start);
        EXPECT_FLOAT_EQ(record->GetTimeOffset(), expected[i].offset);
        EXPECT_FLOAT_EQ(record->GetPositionX(), expected[i].x);
        EXPECT_FLOAT_EQ(record->GetPositionY(), expected[i].y);
    }
}

}  // namespace
}  // namespace brisko::test
