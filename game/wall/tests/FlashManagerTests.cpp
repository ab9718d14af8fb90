// Screen flashes on real effects: envelopes, techniques switched on the scene walk and back.
#include <gtest/gtest.h>

#include "brisko_wall_testing/WallEffectFixture.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/CFlashManager.h"
#include "wall/WallLinks.h"

namespace brisko {
namespace {

// Sets up two branches for the flash to reach: a free object nested under a plain node, and a mesh
// instance directly under the scene. The effects fx and meshFx offer the flash techniques, while
// plain lacks them, so each test can tell a switched effect from one left alone.
class FlashTest : public test::WallEffectFixture {
protected:
    void SetUp() override {
        WallEffectFixture::SetUp();
        flash = Own(static_cast<CFlashManager*>(CFlashManager::CreateInstance()));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a manager
        // that did not initialize.
        ASSERT_EQ(flash->Initialize(), kOk);
        fx = Effect("Shaders/Flash.fx", test::kFlashFx, "DefaultTechnique");
        plain = Effect("Shaders/Plain.fx", test::kPlainFx, "Plain");
        scene = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        scene->Initialize();
        // A free object nested under a plain node, and a mesh instance beside it.
        auto* holder = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        holder->Initialize();
        auto* object = Own(static_cast<CFreeObject*>(CFreeObject::CreateInstance()));
        object->Initialize();
        // The null sits between two real effects on purpose. The walk has to step over an empty
        // slot and still get to plain in the last place, which the red test confirms when plain
        // changes at the end.
        object->SetShaderGroup(Group({fx, nullptr, plain}));
        holder->AddChild(object);
        scene->AddChild(holder);
        mesh = Own(static_cast<CMeshInstance*>(CMeshInstance::CreateInstance()));
        mesh->Initialize();
        meshFx = Effect("Shaders/Flash2.fx", test::kFlashFx, "DefaultTechnique");
        mesh->SetShaderGroup(Group({meshFx}));
        scene->AddChild(mesh);
        // The manager only knows the scenes it is given, and StartFlash switches techniques at
        // once, so the scene must be in place before a test starts a flash.
        flash->SetLevelScene(scene);
    }
    void TearDown() override {
        // The hook is reached through a reference to shared state, not held by the fixture. A
        // lambda left in it would carry its captured group pointer into the next test, so it is
        // emptied before the base class tears down.
        GetBatchBufferShaderGroups() = nullptr;
        WallEffectFixture::TearDown();
    }
    CFlashManager* flash = nullptr;
    CShaderEffect* fx = nullptr;
    CShaderEffect* plain = nullptr;
    CShaderEffect* meshFx = nullptr;
    CSceneNode* scene = nullptr;
    CMeshInstance* mesh = nullptr;
};

TEST_F(FlashTest, RedEnvelopeHoldsFallsAndSwitchesBack) {
    EXPECT_EQ(Named("RedFlash"), 0.0f);
    // The three times are rise, hold and fall. With no rise the value is at its peak from the
    // first update.
    flash->StartFlash(FLASH_MODE_Red, 0.0f, 0.35f, 1.0f);
    EXPECT_EQ(fx->GetTechnique(), "TaintedTechnique");
    EXPECT_EQ(meshFx->GetTechnique(), "TaintedTechnique");
    EXPECT_EQ(plain->GetTechnique(), "Plain");   // no such technique: kept
    // Elapsed time runs 0.1, 0.35, 0.85, 1.35, 1.36. The hold ends at 0.35, so at 0.85 the fall
    // gives 1 - 0.5 / 1.0 = 0.5, and at 1.35 it gives 0. The technique is still on at that point:
    // the flash ends only on the update that goes past rise, hold and fall together.
    const struct {
        float step;
        float value;
        const char* technique;
    } frames[] = {{0.1f, 1.0f, "TaintedTechnique"},
                  {0.25f, 1.0f, "TaintedTechnique"},
                  {0.5f, 0.5f, "TaintedTechnique"},
                  {0.5f, 0.0f, "TaintedTechnique"},
                  {0.01f, 0.0f, "DefaultTechnique"}};
    for (const auto& f : frames) {
        flash->Update(f.step);
        // The tolerance absorbs the rounding of summed float steps, and the elapsed time in the
        // message tells which frame failed.
        EXPECT_NEAR(Named("RedFlash"), f.value, 1e-4f) << flash->GetElapsedTime();
        EXPECT_EQ(fx->GetTechnique(), f.technique) << flash->GetElapsedTime();
    }
    EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_None);
    // This effect started on "Plain", so the end sets the default technique by name and does not
    // restore what each effect had before.
    EXPECT_EQ(plain->GetTechnique(), "DefaultTechnique");   // the end switches every effect back
}

TEST_F(FlashTest, WhiteWithoutFallStaysOneAfterItEnds) {
    // With a fall of 0 the flash is over once 0.2 has passed: the first update stops at 0.1,
    // inside the hold, and the second reaches 0.3.
    flash->StartFlash(FLASH_MODE_White, 0.0f, 0.2f, 0.0f);
    EXPECT_EQ(fx->GetTechnique(), "WhiteFlashTechnique");
    flash->Update(0.1f);
    EXPECT_EQ(Named("WhiteFlash"), 1.0f);
    flash->Update(0.2f);
    EXPECT_EQ(fx->GetTechnique(), "DefaultTechnique");
    // Nothing brings the value down without a fall, so it stays at 1 although the mode is over.
    // The technique, not this value, shows whether a flash is running.
    EXPECT_EQ(Named("WhiteFlash"), 1.0f);
}

TEST_F(FlashTest, PausedRisesAndNeverEndsByItself) {
    // The paused flash rises to this intensity instead of 1. With a rise of 0.5, the value at 0.25
    // is 0.5 * 0.25 / 0.5 = 0.25, and at 0.5 it is the full 0.5.
    flash->SetPausedFlashIntensity(0.5f);
    flash->SetPausedFlashColor(CColor(0.1f, 0.2f, 0.3f, 1.0f));
    flash->StartFlash(FLASH_MODE_Paused, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(fx->GetTechnique(), "PausedTechnique");
    flash->Update(0.25f);
    EXPECT_NEAR(Named("PausedFlash"), 0.25f, 1e-5f);
    flash->Update(0.25f);
    EXPECT_NEAR(Named("PausedFlash"), 0.5f, 1e-5f);
    float colour[4] = {};
    // The assertion matters because the array starts as zeros; a failed read would otherwise
    // surface as a wrong colour. Index 2 is the blue channel set above.
    ASSERT_TRUE(m_renderer->GetNamedFloatFour("PausedFlashColor", colour));
    EXPECT_FLOAT_EQ(colour[2], 0.3f);
    // Hold and fall are both 0, so any other mode would have ended long before this. The paused
    // mode keeps its technique until it is told to stop.
    flash->Update(100.0f);
    EXPECT_EQ(flash->GetFlashMode(), FLASH_MODE_Paused);
    EXPECT_EQ(fx->GetTechnique(), "PausedTechnique");
    // Starting the None mode is how a paused flash is ended. It switches the techniques back
    // inside the call, with no update needed.
    flash->StartFlash(FLASH_MODE_None, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(fx->GetTechnique(), "DefaultTechnique");
}

TEST_F(FlashTest, BatchBuffersAndTheBackgroundAreSwitchedToo) {
    CShaderEffect* batchFx = Effect("Shaders/Batch.fx", test::kFlashFx, "DefaultTechnique");
    CShaderGroup* batch = Group({batchFx});
    // The lambda keeps only the group pointer and is asked for its groups when the flash walks, so
    // it has to be installed before StartFlash.
    GetBatchBufferShaderGroups() = [batch] { return std::vector<CShaderGroup*>{batch}; };
    CShaderEffect* backFx = Effect("Shaders/Back.fx", test::kFlashFx, "DefaultTechnique");
    auto* background = Own(static_cast<CFreeObject*>(CFreeObject::CreateInstance()));
    background->Initialize();
    background->SetShaderGroup(Group({backFx}));
    // The background is never added to the scene, so this setter is the only way the walk can get
    // to it.
    flash->SetBackground(background);
    flash->StartFlash(FLASH_MODE_White, 0.0f, 0.1f, 0.1f);
    EXPECT_EQ(batchFx->GetTechnique(), "WhiteFlashTechnique");
    EXPECT_EQ(backFx->GetTechnique(), "WhiteFlashTechnique");
    // A mode outside the table switches nothing.
    CFlashManager::SetFlashTechnique(backFx, 7);
    // The effect is already on the white technique, so both a wrong switch and a fall back to the
    // default would show here.
    EXPECT_EQ(backFx->GetTechnique(), "WhiteFlashTechnique");
}

}  // namespace
}  // namespace brisko

namespace brisko {
namespace {

// Stand-ins for the walls, decorations, pickup manager and level the walk reaches.
class FlashWallDouble : public CSceneNode, public IFlashWall {
public:
    void SetFlashMode(int32_t m) override { mode = m; }
    // Starts at a value that no test passes in, so a flash mode found here must have come through
    // SetFlashMode.
    int32_t mode = -1;
};
// Being both a node and a decoration lets the rule take it as a scene object and then find the
// interface it needs. Both fields are open so that a test can move it on or off the track between
// calls.
class FlashDecorationDouble : public CSceneNode, public IFlashDecoration {
public:
    bool IsOnTrack() const override { return onTrack; }
    CShaderGroup* GetDecorationShaderGroup() const override { return group; }
    bool onTrack = true;
    CShaderGroup* group = nullptr;
};
class FlashOwnerDouble : public CSceneNode, public IFlashShaderGroupOwner {
public:
    CShaderGroup* GetFlashShaderGroup() const override { return group; }
    CShaderGroup* group = nullptr;
};
// Unlike the other doubles this is no scene node: the manager gets it through SetLevel and asks it
// for the debris group directly.
class FlashLevelDouble : public CBaseClass, public IWallLevel {
public:
    int32_t GetLevelGameType() const override { return kLevelGameSingle; }
    CShaderGroup* GetDebrisShaderGroup() const override { return group; }
    CShaderGroup* group = nullptr;
};

TEST(FlashRuleTest, ExactClassNamesChooseTheRuleAndFreeObjectsGoByKind) {
    // As the wall objects, the decorations and the pickups install theirs.
    SetFlashRule("CWallObject", EFlashRule::Wall);
    SetFlashRule("CBattleWall", EFlashRule::Wall);
    SetFlashRule("CDecorationObject", EFlashRule::Decoration);
    SetFlashRule("CPickupManager", EFlashRule::PickupManager);
    // A name with a rule of its own wins over the free object flag. Without one, the flag decides:
    // "CSomeFreeObject" has no rule and the flag set, so it gives FreeObject, while
    // "CSomeWallObject" has neither and gives None.
    const struct {
        const char* name;
        bool freeObject;
        EFlashRule rule;
    } cases[] = {
        {"CWallObject", false, EFlashRule::Wall},
        {"CBattleWall", false, EFlashRule::Wall},
        {"CWallObject", true, EFlashRule::Wall},   // the exact rule comes first
        {"CDecorationObject", true, EFlashRule::Decoration},
        {"CPickupManager", false, EFlashRule::PickupManager},
        {"CMeshInstance", false, EFlashRule::MeshInstance},
        {"CSomeFreeObject", true, EFlashRule::FreeObject},
        {"CSomeWallObject", false, EFlashRule::None},   // a subclass of a wall is no wall here
        {"CSceneNode", false, EFlashRule::None},
    };
    for (const auto& c : cases) EXPECT_EQ(FlashRuleOf(c.name, c.freeObject), c.rule) << c.name;
}

TEST_F(FlashTest, WallsDecorationsPickupsAndDebrisFollowTheirRules) {
    FlashWallDouble wall;
    // The rule is passed in directly, so the double's class name plays no part. A wall receives
    // the mode itself and is left to act on it, where the other rules switch an effect's
    // technique.
    CFlashManager::ApplyFlashRule(&wall, EFlashRule::Wall, FLASH_MODE_Red);
    EXPECT_EQ(wall.mode, FLASH_MODE_Red);

    FlashDecorationDouble decoration;
    CShaderEffect* decorationFx = Effect("Shaders/Decoration.fx", test::kFlashFx, "DefaultTechnique");
    decoration.group = Group({decorationFx});
    // The off-track case has to come first: once the effect is on the white technique, a second
    // white call could not show whether it was left alone.
    decoration.onTrack = false;
    CFlashManager::ApplyFlashRule(&decoration, EFlashRule::Decoration, FLASH_MODE_White);
    EXPECT_EQ(decorationFx->GetTechnique(), "DefaultTechnique");   // off the track: untouched
    decoration.onTrack = true;
    CFlashManager::ApplyFlashRule(&decoration, EFlashRule::Decoration, FLASH_MODE_White);
    EXPECT_EQ(decorationFx->GetTechnique(), "WhiteFlashTechnique");

    FlashOwnerDouble pickups;
    CShaderEffect* pickupFx = Effect("Shaders/Pickups.fx", test::kFlashFx, "DefaultTechnique");
    pickups.group = Group({pickupFx});
    CFlashManager::ApplyFlashRule(&pickups, EFlashRule::PickupManager, FLASH_MODE_Paused);
    EXPECT_EQ(pickupFx->GetTechnique(), "PausedTechnique");
    // A rule whose object lacks the part it needs does nothing.
    CFlashManager::ApplyFlashRule(&pickups, EFlashRule::Wall, FLASH_MODE_Red);
    EXPECT_EQ(pickupFx->GetTechnique(), "PausedTechnique");

    // The debris manager's first effect only.
    FlashLevelDouble level;
    CShaderEffect* debrisFirst = Effect("Shaders/Debris1.fx", test::kFlashFx, "DefaultTechnique");
    CShaderEffect* debrisSecond = Effect("Shaders/Debris2.fx", test::kFlashFx, "DefaultTechnique");
    level.group = Group({debrisFirst, debrisSecond});
    flash->SetLevel(&level);
    flash->StartFlash(FLASH_MODE_Red, 0.0f, 0.1f, 0.1f);
    EXPECT_EQ(debrisFirst->GetTechnique(), "TaintedTechnique");
    EXPECT_EQ(debrisSecond->GetTechnique(), "DefaultTechnique");
    // The level is a local that dies with this test body, while the manager lives on until
    // TearDown, so its pointer is cleared here.
    flash->SetLevel(nullptr);
}

TEST_F(FlashTest, WalkReachesNodesUnderEveryKindOfChild) {
    // A mesh instance under a free object under a plain node: each switched on the walk.
    auto* top = Own(static_cast<CFreeObject*>(CFreeObject::CreateInstance()));
    top->Initialize();
    CShaderEffect* topFx = Effect("Shaders/Top.fx", test::kFlashFx, "DefaultTechnique");
    top->SetShaderGroup(Group({topFx}));
    auto* inner = Own(static_cast<CMeshInstance*>(CMeshInstance::CreateInstance()));
    inner->Initialize();
    CShaderEffect* innerFx = Effect("Shaders/Inner.fx", test::kFlashFx, "DefaultTechnique");
    inner->SetShaderGroup(Group({innerFx}));
    top->AddChild(inner);
    auto* other = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
    other->Initialize();
    other->AddChild(top);
    // This tree hangs from the transparent scene, apart from the level scene of SetUp, so both
    // scenes are walked by the same flash.
    flash->SetTransparentScene(other);
    flash->StartFlash(FLASH_MODE_White, 0.0f, 0.1f, 0.1f);
    EXPECT_EQ(topFx->GetTechnique(), "WhiteFlashTechnique");
    EXPECT_EQ(innerFx->GetTechnique(), "WhiteFlashTechnique");
    // Hold and fall add up to 0.2, so this single step of 0.25 ends the flash, and the walk back
    // has to go just as deep as the walk there.
    flash->Update(0.25f);
    EXPECT_EQ(innerFx->GetTechnique(), "DefaultTechnique");
}

}  // namespace
}  // namespace brisko
