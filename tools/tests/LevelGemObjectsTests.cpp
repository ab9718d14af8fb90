// The default levels from the built archive, over the start-up list's gem package: every object
// loads by its class name without a warning, and the level builds its gems, splines, bumpers,
// squid groups and debris from them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LevelGemObjectsGen.h"
#include "LevelPlay.h"
#include "brisko_wall_testing/ShippedArchive.h"
#include "WallGenSession.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "walllevel/CLevel.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CInvasionObjectManager.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CPickupObject.h"
#include "wallgems/CSplineGemManager.h"
#include "wallgems/GemObjectClasses.h"

namespace brisko::tools {
namespace {

// Builds each default level on top of the shared packages and checks the managers that come out of
// it. The fixture prepares play and sends warnings into this vector; the test loads the shared
// packages, then the level, counts their objects by class, and initializes a CLevel to inspect its
// parts. The vector is shared by all the runs, so SetUp empties it, and it is judged only after
// the level has been updated and taken down.
std::vector<std::string> g_warnings;

// The parameter is the level's name; the player and the loading and finishing steps come from
// LevelPlay.
class LevelGemObjectsTest : public ::testing::TestWithParam<const char*>, protected LevelPlay {
protected:
    void SetUp() override {
        BeginPlay();
        RegisterGemObjectClasses();
        g_warnings.clear();
        // Stores each text as its own string, so the list does not depend on the caller's buffer.
        WarningHook = [](const char* text) { g_warnings.emplace_back(text); };
    }
    void TearDown() override { EndPlay(); }
};

TEST_P(LevelGemObjectsTest, LoadsEveryObjectWithoutWarningAndBuildsThem) {
    WallGenSession session;
    RegisterGemObjectClasses();
    test::ShippedArchive archive;
    ASSERT_TRUE(archive.Mounted());
    for (const char* name : {"WallEffects.pkg", "WallObjects.pkg", "BattleWall.pkg"}) ASSERT_NE(archive.Load(name), nullptr);
    // The pointer is kept because this package's objects are counted together with the level's.
    CPackage* gems = archive.Load("GemObjects.pkg");
    ASSERT_NE(gems, nullptr);
    // The player and the shapes go before the archive, also after a failed assertion, so the next
    // level starts without shape records.
    struct Finished {
        // Declared after the archive, so it is destroyed first on each way out of the test. The
        // avatar check covers a return before there is a player to finish.
        std::function<void()> run;
        ~Finished() { run(); }
    } finished{[this] {
        if (avatar) Finish();
    }};
    // A fatal assertion inside Load returns only from Load; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(Load(archive, GetParam()));
    CPackage* package = archive.Load(std::string("Levels\\") + GetParam() + ".pkg");
    ASSERT_NE(package, nullptr);
    std::map<std::string, int32_t> classes;
    // Empty object slots are skipped, and a class present in both packages has its counts added
    // up.
    for (CPackage* p : {gems, package})
        for (int32_t i = 0; i < p->GetObjectCount(); ++i)
            if (CBaseClass* o = p->GetObjectAt(i)) ++classes[o->GetClassName()];
    // Expects three CPickupVisual objects and one of each other class. A class that is absent
    // reads as 0 and fails.
    for (const char* name : {"CPickupManager", "CSplineGemManager", "CSplineGemAnimation", "CBumperManager",
                             "CInvasionObjectManager", "CPhysicalObjectsManager", "CPickupVisual", "CBumperTouchData"})
        EXPECT_EQ(classes[name], 1 + (std::string(name) == "CPickupVisual" ? 2 : 0)) << name;
    EXPECT_EQ(classes["CInvasionGroup"], 2);

    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    // Set before Initialize, so that objects looking the level up by this Id can find it.
    level->SetId("ID_LEVEL");
    ASSERT_EQ(level->Initialize(), kOk);
    auto* pickups = dynamic_cast<CPickupManager*>(level->GetPickupManager());
    ASSERT_NE(pickups, nullptr);
    EXPECT_NE(pickups->GetBatchEffect(), nullptr);
    ASSERT_GE(pickups->GetPickups().size(), 3u);
    for (CPickupObject* gem : pickups->GetPickups()) {
        ASSERT_NE(gem->GetMeshInstance(), nullptr);
        EXPECT_TRUE(CPickupManager::FitsBatchLayout(gem->GetMeshInstance()->GetMesh()));
    }
    auto* splines = dynamic_cast<CSplineGemManager*>(level->GetSplineGemManager());
    ASSERT_NE(splines, nullptr);
    EXPECT_EQ(splines->GetGems().size(), 22u);
    // The gradient spline cycles through the three looks.
    std::map<const CMeshAsset*, int32_t> looks;
    // Gems sharing a mesh asset fall into one entry. An even cycle over 22 gems would give 8, 7
    // and 7, but only the number of looks is checked.
    for (CPickupObject* gem : splines->GetGems()) ++looks[gem->GetMeshAsset()];
    EXPECT_EQ(looks.size(), 3u);
    auto* bumpers = dynamic_cast<CBumperManager*>(level->GetBumperManager());
    ASSERT_NE(bumpers, nullptr);
    ASSERT_EQ(bumpers->GetBumpers().size(), 2u);
    EXPECT_NE(bumpers->GetBumpers()[0]->GetMeshInstance(), nullptr);
    // Compares pointers: the bumper must use the shared touch data itself, not an equal copy.
    EXPECT_EQ(bumpers->GetBumpers()[0]->GetTouchData(), dynamic_cast<CBumperTouchData*>(CObjectIdTable::Global().FindObject("ID_BUMPER_TOUCH_DATA")));
    auto* squids = dynamic_cast<CInvasionObjectManager*>(level->GetInvasionManager());
    ASSERT_NE(squids, nullptr);
    // Fatal because the loop below relies on exactly two groups.
    ASSERT_EQ(squids->GetInvasionGroupsCount(), 2);
    int32_t squidCount = 0;
    for (int32_t g = 0; g < 2; ++g) {
        CInvasionGroup* group = squids->GetInvasionGroupsAt(g);
        ASSERT_NE(group, nullptr);
        // squidCount runs on across the groups, so the 3 expected below is their total.
        for (int32_t i = 0; i < group->GetInvasionObjectsCount(); ++i, ++squidCount) {
            ASSERT_NE(group->GetInvasionObjectsAt(i), nullptr);
            EXPECT_NE(group->GetInvasionObjectsAt(i)->GetMeshAsset(), nullptr);
            EXPECT_NE(group->GetInvasionObjectsAt(i)->GetShaderGroup(), nullptr);
        }
    }
    EXPECT_EQ(squidCount, 3);
    auto* debris = dynamic_cast<CPhysicalObjectsManager*>(level->GetPhysicalObjectsManager());
    ASSERT_NE(debris, nullptr);
    EXPECT_NE(debris->GetBatchMesh(), nullptr);
    EXPECT_NE(debris->GetBatchEffect(), nullptr);
    level->Update(1.0f / 30.0f);
    level->Uninitialize();
    // The front element is read only when the check fails, and then the list is not empty.
    // Warnings from Update and Uninitialize count too.
    EXPECT_TRUE(g_warnings.empty()) << g_warnings.front();
}

INSTANTIATE_TEST_SUITE_P(DefaultLevels, LevelGemObjectsTest,
                         ::testing::Values("Warmup", "Tempo", "Duel", "Tutorial"));

}  // namespace
}  // namespace brisko::tools
