// Hit effects on real effects: "Lerper" over the duration, hiding, the pickup turn, stopping.
#include <gtest/gtest.h>

#include "brisko_wall_testing/WallEffectFixture.h"
#include "wall/CHitEffect.h"

namespace brisko {
namespace {

class HitEffectTest : public test::WallEffectFixture {
protected:
    void SetUp() override {
        WallEffectFixture::SetUp();
        manager = Own(static_cast<CHitEffectManager*>(CHitEffectManager::CreateInstance()));
        ASSERT_EQ(manager->Initialize(), kOk);
    }
    // Builds an effect with its own free object, whose hidden state shows whether the effect is on
    // screen. The shader may be null, for tests that only look at timing or lookup.
    CHitEffect* NewEffect(CShaderEffect* shader) {
        auto* e = Own(static_cast<CHitEffect*>(CHitEffect::CreateInstance()));
        e->Initialize();
        auto* object = Own(static_cast<CFreeObject*>(CFreeObject::CreateInstance()));
        object->Initialize();
        e->SetFreeObject(object);
        e->SetShaderEffect(shader);
        return e;
    }
    CHitEffectManager* manager = nullptr;
};

TEST_F(HitEffectTest, LerperRunsToOneThenTheObjectHides) {
    CShaderEffect* shader = Effect("Shaders/Flash.fx", test::kFlashFx, "");
    CHitEffect* e = NewEffect(shader);
    manager->SetHitEffectPickup(e);
    // Hides the object first, so that the check after PlayEffect proves that playing shows it
    // again.
    manager->StopAllEffects();
    EXPECT_TRUE(e->GetFreeObject()->IsHidden());
    // The first pickup effect sits at index 6, which is what ties this call to the setter above.
    manager->PlayEffect(6);
    EXPECT_FALSE(e->GetFreeObject()->IsHidden());
    // Steps of 0.3 giving thirds mean that the duration in force is 0.9. The update that reaches 1
    // still leaves the object visible, and it is the next one that hides it, so the final value
    // gets its frame.
    const float expected[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (float v : expected) {
        manager->Update(0.3f);
        EXPECT_NEAR(Lerper(shader), v, 1e-5f);
        EXPECT_FALSE(e->GetFreeObject()->IsHidden());
    }
    manager->Update(0.3f);
    EXPECT_TRUE(e->GetFreeObject()->IsHidden());
    EXPECT_FALSE(e->IsPlaying());
    // A zero duration gives 1 at once.
    e->SetEffectDuration(0.0f);
    manager->PlayEffect(6);
    // Progress is elapsed time over duration, and a duration of 0 has to be caught before that
    // division.
    manager->Update(0.01f);
    EXPECT_EQ(e->GetProgress(), 1.0f);
}

TEST_F(HitEffectTest, PickupsTakeTheirEffectsInTurnAndOutOfRangeDoesNothing) {
    CHitEffect* pickups[3];
    for (CHitEffect*& p : pickups) p = NewEffect(nullptr);
    manager->SetHitEffectPickup(pickups[0]);
    manager->SetHitEffectPickup2(pickups[1]);
    manager->SetHitEffectPickup3(pickups[2]);
    EXPECT_EQ(manager->GetNextBumperEffectIndex(), 3);
    // The turn runs over the three pickup slots, 6 to 8, and wraps to 6 after 8.
    const int32_t turn[] = {6, 7, 8, 6};
    for (int32_t expected : turn) {
        int32_t index = manager->NextPickupEffect();
        EXPECT_EQ(index, expected);
        manager->PlayEffect(index);
        manager->Update(0.1f);
    }
    // The fourth pickup restarted the first effect from 0.
    EXPECT_NEAR(pickups[0]->GetElapsedTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(pickups[1]->GetElapsedTime(), 0.3f, 1e-6f);
    // Index 2 lies outside the pickup slots. It is handed out as it stands and does not move on,
    // so the next call would return it again.
    manager->SetNextPickupEffectIndex(2);
    EXPECT_EQ(manager->NextPickupEffect(), 2);
    EXPECT_EQ(manager->GetNextPickupEffectIndex(), 2);
    // Index 9 is just past the last pickup slot, and the call has to return without touching
    // anything.
    manager->PlayEffect(9);
    EXPECT_EQ(manager->GetEffect(-1), nullptr);
    EXPECT_EQ(manager->GetEffect(9), nullptr);
    // An effect without a shader still runs its timing.
    EXPECT_TRUE(pickups[2]->IsPlaying());
}

TEST_F(HitEffectTest, StopMidEffectHidesAndStaysHidden) {
    CShaderEffect* plain = Effect("Shaders/Plain.fx", test::kPlainFx, "");
    CHitEffect* e = NewEffect(plain);   // no "Lerper": timing only
    manager->SetHitEffectBumper(e);
    manager->PlayEffect(3);
    manager->Update(0.3f);
    manager->StopAllEffects();
    EXPECT_TRUE(e->GetFreeObject()->IsHidden());
    // Taken after the stop, so the comparison below shows that a stopped effect neither advances
    // nor comes back on the next update.
    const float progress = e->GetProgress();
    manager->Update(0.3f);
    EXPECT_TRUE(e->GetFreeObject()->IsHidden());
    EXPECT_EQ(e->GetProgress(), progress);
}

TEST_F(HitEffectTest, EffectsLinkByTheirIds) {
    CHitEffect* front = NewEffect(nullptr);
    front->SetId("ID_HIT_EFFECT_FRONT");
    CHitEffect* right = NewEffect(nullptr);
    right->SetId("ID_HIT_EFFECT_RIGHT");
    // No setter is called here, and both Ids were given after the manager was initialized, so the
    // lookup by Id has to work for effects that turn up late. Slot 1 stays null because no effect
    // carries its Id.
    EXPECT_EQ(manager->GetEffect(0), front);
    EXPECT_EQ(manager->GetEffect(2), right);
    EXPECT_EQ(manager->GetEffect(1), nullptr);
}

}  // namespace
}  // namespace brisko

#include "brisko_wall_testing/ShippedArchive.h"
#include "core/CObjectIdTable.h"
#include "scene/CSceneCamera.h"
#include "wall/CCameraController.h"

namespace brisko {
namespace {

// The default data set's hit effects, burst objects and game camera, read from the built archive.
TEST_F(HitEffectTest, ShippedEffectsLoadFromTheBuiltArchiveAndDriveTheirLerper) {
    test::ShippedArchive archive;
    ASSERT_TRUE(archive.Mounted());
    CPackage* effects = archive.Load("WallEffects.pkg");
    ASSERT_NE(effects, nullptr);
    // The message is evaluated only when the expectation fails, so the first element is never read
    // from an empty list.
    EXPECT_TRUE(test::Warnings().empty()) << test::Warnings()[0];
    for (int32_t i = 0; i < CHitEffectManager::kEffectCount; ++i) {
        CHitEffect* e = manager->GetEffect(i);
        // Each pointer in the chain is asserted before the next line follows it; the index in the
        // message names the slot that is incomplete.
        ASSERT_NE(e, nullptr) << i;
        ASSERT_NE(e->GetFreeObject(), nullptr) << i;
        EXPECT_NE(e->GetFreeObject()->GetMeshAsset(), nullptr) << i;
        ASSERT_NE(e->GetShaderEffect(), nullptr) << i;
        ASSERT_NE(e->GetShaderEffect()->GetD3DEffect(), nullptr) << i;
    }
    // Each effect drives its own "Lerper".
    manager->StopAllEffects();
    // A fresh manager hands out 6 first, which is why the pickup is read from that slot below.
    manager->PlayEffect(manager->NextPickupEffect());
    manager->PlayEffect(3);
    CHitEffect* pickup = manager->GetEffect(6);
    const float expected[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    manager->Update(0.3f);
    // Pickup and bumper have both run 0.3 here. After the restart the two further steps bring the
    // bumper to 0.6 / 0.9, while the pickup reaches 0.9 / 0.9.
    manager->PlayEffect(3);   // the bumper restarts; the pickup runs on
    EXPECT_NEAR(Lerper(pickup->GetShaderEffect()), expected[0], 1e-5f);
    for (int k = 1; k < 3; ++k) {
        manager->Update(0.3f);
        EXPECT_NEAR(Lerper(pickup->GetShaderEffect()), expected[k], 1e-5f);
    }
    EXPECT_NEAR(Lerper(manager->GetEffect(3)->GetShaderEffect()), 2.0f / 3.0f, 1e-5f);
    manager->Update(0.3f);
    EXPECT_TRUE(pickup->GetFreeObject()->IsHidden());
    // Effect 0 was never played, so it is still hidden from the StopAllEffects above.
    EXPECT_TRUE(manager->GetEffect(0)->GetFreeObject()->IsHidden());

    // The game camera the controller moves.
    auto* controller = Own(static_cast<CCameraController*>(CCameraController::CreateInstance()));
    ASSERT_EQ(controller->Initialize(), kOk);
    // The camera came in with the package and is found by its Id; the controller must have found
    // the same object without being handed it.
    auto* camera = dynamic_cast<CSceneCamera*>(CObjectIdTable::Global().FindObject("ID_GAME_CAMERA"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(controller->GetGameCamera(), camera);
    controller->Update(1.0f / 60.0f);
    EXPECT_NEAR(camera->GetLocalMatrix().GetTranslation().z, -5.0f, 1e-6f);
    EXPECT_NEAR(camera->GetLocalMatrix().GetTranslation().y, 1.71f, 1e-6f);
    manager->StopAllEffects();
}

}  // namespace
}  // namespace brisko
