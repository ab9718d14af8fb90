// Bumpers, invasion objects and debris: the bumper's depth law, animation frames and touch
// window, the touch column's progress, hit effects in turn; squid points, coverage limits,
// wall dodging, the projected rectangle and the busy field; the brick fan, masses and floor.
#include <cmath>
#include <limits>

#include "GemObjectsFixture.h"
#include "platform/os/Random.h"
#include "scene/CSceneCamera.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CInvasionObjectManager.h"
#include "wallgems/CPhysicalObjectsManager.h"

namespace brisko::test {
namespace {

using TrackTargetTest = GemObjectsTest;

TEST_F(TrackTargetTest, BumperDepthFollowsTheTrackAndSlowsForTheLastSeconds) {
    struct Case {
        float remaining, z;
    } const cases[] = {{5.0f, 36.95f}, {1.0f, 5.25f}, {0.0f, 0.25f}, {-1.0f, -9.75f}};
    for (const Case& c : cases) EXPECT_NEAR(CBumperManager::BumperDepth(c.remaining, 10.0f), c.z, 1e-4f) << c.remaining;
}

TEST_F(TrackTargetTest, BumperStrikesFrom056SecondsAndClosesAfter035) {
    auto* b = Make<CBumperObject>();
    EXPECT_NEAR(b->UpdateAnimation(0.57f), 99.7f, 0.05f);
    EXPECT_FALSE(b->IsTouchWindowOpen());
    EXPECT_FLOAT_EQ(b->UpdateAnimation(0.56f), 100.0f);
    EXPECT_TRUE(b->IsTouchWindowOpen());
    EXPECT_FLOAT_EQ(b->UpdateAnimation(0.0f), 114.0f);
    b->UpdateAnimation(-0.34f);
    EXPECT_TRUE(b->IsTouchWindowOpen());
    b->UpdateAnimation(-0.36f);
    EXPECT_FALSE(b->IsTouchWindowOpen());
    EXPECT_NEAR(b->UpdateAnimation(3.5f), 30.0f * std::fmod(3.5f - 3.2266667f, 0.6666667f), 1e-3f);
    // A hidden bumper never opens its window.
    b->SetHidden(true);
    b->UpdateAnimation(0.1f);
    EXPECT_FALSE(b->IsTouchWindowOpen());
}

TEST_F(TrackTargetTest, TouchProgressAdvancesAtMostFiveBoxesAFrame) {
    auto* b = Make<CBumperObject>();
    b->UpdateAnimation(0.3f);   // window open
    one->SetMassCenter(CVector3(0, 0, 0));
    // Defaults without touch data: 8 boxes of 0.25 / 8 from z = 0.25; a box counts once its
    // near face (centre - size) is reached.
    auto depthFor = [&](int boxes) {
        CVector3 c, s;
        b->GetTouchBox(boxes - 1, 0.0f, c, s);
        return c.z - s.z + 1e-4f;
    };
    Place(one, {{0, 0, depthFor(6)}});
    EXPECT_EQ(b->CheckTouch(*one, false), 0);   // 6 > 5 boxes at once
    Place(one, {{0, 0, depthFor(4)}});
    EXPECT_EQ(b->CheckTouch(*one, false), 4);
    Place(one, {{0, 0, depthFor(8)}});
    EXPECT_EQ(b->CheckTouch(*one, false), 8);
    EXPECT_TRUE(b->IsTouched());
    EXPECT_TRUE(b->IsHidden());
    EXPECT_FALSE(b->IsTouchWindowOpen());
    EXPECT_EQ(TotalPoints(), game->GetBumperScore());
    // Touch data without boxes: no column, never hit.
    auto* touch = Make<CBumperTouchData>();
    touch->SetTouchBoxCount(0);
    auto* c = Make<CBumperObject>();
    c->SetTouchData(touch);
    c->UpdateAnimation(0.3f);
    EXPECT_EQ(c->CheckTouch(*one, false), 0);
    EXPECT_FALSE(c->IsTouched());
}

TEST_F(TrackTargetTest, BumperHitsCycleTheirEffectsAndPlayerTwoIsNotTestedAfterOne) {
    data->SetTrackSpeed(10.0f);
    data->SetFarVisibilityFarPlane(1000.0f);
    auto* node = Make<CSceneNode>();
    auto* manager = Make<CBumperManager>();
    manager->SetLevelNode(node);
    for (int i = 0; i < 4; ++i) {
        auto* r = Make<CBumperData>();
        r->SetStartTime(10.0f + static_cast<float>(i));
        manager->AddBumpersData(r);
    }
    manager->CreateBumpers();
    ASSERT_EQ(manager->GetBumpers().size(), 4u);
    EXPECT_EQ(manager->GetBumpers()[0]->GetParent(), node);
    std::vector<int32_t> used;
    for (int i = 0; i < 4; ++i) {
        const float t = 10.0f + static_cast<float>(i);
        Place(one, {{0, 0, -5.0f}});
        Place(two, {{0, 0, -5.0f}});
        manager->Update(t - 0.2f);   // opens the window, records the base depth
        Place(one, {{0, 0, 0.34f}});
        Place(two, {{0, 0, 0.34f}});
        manager->Update(t - 0.1f);   // 4 of 8 boxes
        Place(one, {{0, 0, 0.5f}});
        Place(two, {{0, 0, 0.5f}});
        manager->Update(t);
        ASSERT_TRUE(manager->GetBumpers()[static_cast<size_t>(i)]->IsTouched()) << i;
        used.push_back(PlayingEffect());
        for (CHitEffect* e : hitEffects) e->Stop();
    }
    EXPECT_EQ(used, (std::vector<int32_t>{3, 4, 5, 3}));
    // Player two moved with player one but is no longer tested once the bumper is hit.
    EXPECT_EQ(manager->GetBumpers()[0]->RecordOf(1).progress, 4);
    EXPECT_EQ(TotalPoints(), 4 * game->GetBumperScore());
    EXPECT_EQ(manager->MaxScore(*game), 4 * game->GetBumperScore());
}

TEST_F(TrackTargetTest, SquidHitPointsAndCoverageLimits) {
    auto* squid = Make<CInvasionObject>();
    game->SetInvasionScore(100);
    game->SetInvasionDepthScore(75);
    squid->maximumCoverage = 1.0f;
    EXPECT_EQ(squid->HitPoints(), 160);
    struct Case {
        float coverage;
        bool hit;
        float deepTimer;
    } const cases[] = {{0.7f, false, 0.4f - 0.1f}, {0.2f, false, 0.4f}, {0.71f, true, -1.0f}, {0.0f, false, 0.4f}};
    // 0.7 is compared in double precision (0.7f lies below it), 0.2 in single precision.
    for (const Case& c : cases) {
        squid->Reset(1.0f, 1.0f, 1.0f, 1.5f, 0.4f);
        squid->HitTest(0.1f, c.coverage, one);
        EXPECT_EQ(squid->hit, c.hit) << c.coverage;
        EXPECT_FLOAT_EQ(squid->deepContactTimer, c.deepTimer) << c.coverage;
    }
    // Contact long enough hits at any coverage; the points go to the player.
    squid->Reset(1.0f, 1.0f, 1.0f, 0.15f, 0.4f);
    squid->HitTest(0.1f, 0.0f, one);
    EXPECT_FALSE(squid->hit);
    squid->HitTest(0.1f, 0.0f, one);
    EXPECT_TRUE(squid->hit);
    EXPECT_EQ(squid->target, squid->GetStartPosition());
    EXPECT_EQ(PlayingEffect(), 1);   // x = 1 > 0 would be right: the default start is (1, 1, 1)
}

TEST_F(TrackTargetTest, MoveTowardsLandsExactlyAndRespectsTheTolerance) {
    const CVector3 a(0, 0, 0), b(3, 4, 0);
    const CVector3 half = MoveTowards(a, 2.5f, b, 1.0f);
    EXPECT_FLOAT_EQ(half.x, 1.5f);
    EXPECT_FLOAT_EQ(half.y, 2.0f);
    EXPECT_EQ(MoveTowards(a, 5.0f, b, 1.0f), b);   // exactly the step
    EXPECT_EQ(MoveTowards(a, 0.0f, b, 1.0f), a);
    EXPECT_EQ(MoveTowards(CVector3(1000.0f, 0, 0), 0.0f, CVector3(1000.0005f, 0, 0), 1.0f), CVector3(1000.0005f, 0, 0));
}

class InvasionTest : public GemObjectsTest {
protected:
    void SetUp() override {
        GemObjectsTest::SetUp();
        manager = Make<CInvasionObjectManager>();
        node = Make<CSceneNode>();
        manager->SetLevelNode(node);
    }
    CInvasionGroup* Group(float entry, int count, CVector3 start, CVector3 final) {
        auto* g = Make<CInvasionGroup>();
        g->SetEntryTime(entry);
        g->SetSpeed(100.0f);
        for (int i = 0; i < count; ++i) {
            auto* o = Make<CInvasionObject>();
            o->SetStartPosition(start);
            o->SetFinalPosition(final);
            g->AddInvasionObjects(o);
        }
        manager->AddInvasionGroups(g);
        return g;
    }
    void Frame(float t, float nextWall = std::numeric_limits<float>::max()) {
        int32_t count = 0;
        manager->UpdateObjects(0.1f, t, count, nextWall);
        manager->ScoreHits(nullptr, nullptr, count, 0.1f);
        manager->ActivateDueObjects(t);
    }
    CInvasionObjectManager* manager = nullptr;
    CSceneNode* node = nullptr;
};

TEST_F(InvasionTest, BusyFieldDropsALaterGroupAndFourEnterAtMost) {
    Group(10.0f, 2, CVector3(0, 5, 10), CVector3(0, 1, 5));
    Group(10.5f, 2, CVector3(0, 5, 10), CVector3(0, 1, 5));
    manager->GetInvasionGroupsAt(0)->AddInvasionObjects(nullptr);   // an empty entry is skipped
    manager->Reset();
    manager->SetUpGroups();
    EXPECT_EQ(manager->GetPending().size(), 4u);
    EXPECT_EQ(manager->ObjectCount(), 5);
    Frame(10.0f);
    EXPECT_EQ(manager->GetActive().size(), 2u);
    EXPECT_EQ(manager->GetActive()[0]->GetParent(), node);
    Frame(10.5f);   // the field is busy: the second group is dropped for the run
    EXPECT_EQ(manager->GetPending().size(), 0u);
    EXPECT_EQ(manager->GetActive().size(), 2u);
}

TEST_F(InvasionTest, FiveDueAtOnceFourEnterAndTheFifthWaits) {
    Group(1.0f, 5, CVector3(0, 5, 10), CVector3(0, 1, 5));
    manager->Reset();
    manager->SetUpGroups();
    Frame(1.0f);
    EXPECT_EQ(manager->GetActive().size(), 4u);
    EXPECT_EQ(manager->GetPending().size(), 1u);
    Frame(2.0f);   // the walk stops at once while four are active
    EXPECT_EQ(manager->GetPending().size(), 1u);
    manager->RecallAll();
    int32_t count = 0;
    manager->UpdateObjects(0.1f, 2.0f, count, std::numeric_limits<float>::max());
    EXPECT_EQ(count, 0);   // recalled squids give no rectangle
}

TEST_F(InvasionTest, SquidsWithdrawStrictlyBeforeTheWallAndComeBackAtIt) {
    Group(0.0f, 1, CVector3(0, 5, 10), CVector3(0, 1, 5));
    manager->Reset();
    manager->SetUpGroups();
    Frame(0.0f);
    CInvasionObject* squid = manager->GetActive()[0];
    for (int i = 0; i < 5; ++i) Frame(1.0f);
    EXPECT_EQ(squid->GetPosition(), squid->GetFinalPosition());
    struct Case {
        float t;
        bool towardsStart;
    } const cases[] = {{19.4f, false}, {19.5f, false}, {19.6f, true}, {19.99f, true}};
    for (const Case& c : cases) {
        squid->target = squid->GetFinalPosition();
        Frame(c.t, 20.0f);
        EXPECT_EQ(squid->target == squid->GetStartPosition(), c.towardsStart) << c.t;
    }
    for (int i = 0; i < 5; ++i) Frame(19.8f, 20.0f);
    EXPECT_EQ(squid->GetPosition(), squid->GetStartPosition());
    Frame(20.0f, 20.0f);
    EXPECT_EQ(squid->target, squid->GetFinalPosition());
    EXPECT_TRUE(squid->moving);
}

TEST_F(InvasionTest, RectangleIsProjectedToThePlayersPlane) {
    auto* camera = Make<CSceneFrame>();
    camera->SetId("ID_GAME_CAMERA");
    CMatrix at = CMatrix::Identity();
    at.SetTranslation(CVector3(0, 0, -5));
    camera->SetLocalMatrix(at);
    Group(0.0f, 1, CVector3(2, 1, 5), CVector3(2, 1, 5));
    manager->SetSquidScale(1.0f);
    manager->Reset();
    manager->SetUpGroups();
    Frame(0.0f);
    CInvasionObject* squid = manager->GetActive()[0];
    int32_t count = 0;
    manager->UpdateObjects(0.0f, 1.0f, count, std::numeric_limits<float>::max());
    ASSERT_EQ(count, 1);
    // t = 0.5: centred on the midpoint (1, 0.5) with half the scaled zone as edge.
    const auto& r = manager->GetHitRectangles()[0];
    EXPECT_FLOAT_EQ(r[0], 0.75f);
    EXPECT_FLOAT_EQ(r[1], 1.25f);
    EXPECT_FLOAT_EQ(r[2], 0.25f);
    EXPECT_FLOAT_EQ(r[3], 0.75f);
    // Without a camera: the square around the squid itself.
    squid->camera = nullptr;
    count = 0;
    manager->UpdateObjects(0.0f, 1.0f, count, std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(r[0], 1.5f);
    EXPECT_FLOAT_EQ(r[3], 1.5f);
}

TEST_F(TrackTargetTest, SmallBurstFansTwelveBricksAndEndsAtTheFloor) {
    auto* debris = Make<CPhysicalObjectsManager>();
    debris->SetId("ID_PHYSICAL_OBJECTS_MANAGER");
    EXPECT_EQ(debris->GetPoolSize(), 24);
    EXPECT_TRUE(debris->IsHidden());
    os::Srand(5);
    debris->SpawnBricks(static_cast<uint16_t>(12));
    EXPECT_EQ(debris->GetActiveCount(), 12);
    for (int32_t i = 0; i < 12; ++i) {
        CPhysicalObject* p = debris->GetPiece(i);
        const float x = static_cast<float>(i) * (300.0f / 11.0f) - 150.0f;
        const float m = p->GetMass();
        EXPECT_GE(m, 5.0f);
        EXPECT_LE(m, 7.0f);
        // Mass follows the scale linearly.
        EXPECT_NEAR(m, (7.0f - 5.0f) / (6.0f - 1.5f) * (debris->GetPieceScale(i) - 1.5f) + 5.0f, 1e-4f);
        const CVector3 v = p->GetLinearVelocity();
        EXPECT_NEAR(v.x * m, x, 1e-3f) << i;
        EXPECT_NEAR(v.z * m, 300.0f - std::fabs(x), 1e-3f) << i;
        EXPECT_GE(v.y * m, 100.0f - 1e-3f);
        EXPECT_LE(v.y * m, 300.0f + 1e-3f);
        EXPECT_EQ(debris->GetPieceMatrix(i).GetTranslation(), CVector3(0, 0, 20));
    }
    EXPECT_FLOAT_EQ(debris->GetPieceMatrix(12).GetTranslation().y, -100.0f);
    // One piece launches from the middle; equal scale bounds give the lightest mass.
    debris->SetMinScale(2.0f);
    debris->SetMaxScale(2.0f);
    debris->SpawnBricks(static_cast<uint16_t>(1));
    EXPECT_FLOAT_EQ(debris->GetPiece(0)->GetLinearVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(debris->GetPiece(0)->GetMass(), 5.0f);
    // More than the pool is bounded by it.
    debris->SpawnBricks(static_cast<uint16_t>(40));
    EXPECT_EQ(debris->GetActiveCount(), 24);
    // The burst ends in the first update that finds no piece above the floor.
    int frames = 0;
    while (debris->GetActiveCount() > 0 && frames < 1000) {
        debris->Update(0.05f);
        ++frames;
    }
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(debris->IsHidden());
    EXPECT_FALSE(debris->IsUpdated());
    debris->SpawnBricks(static_cast<uint16_t>(0));
    EXPECT_FALSE(debris->IsHidden());
    debris->Update(0.05f);
    EXPECT_TRUE(debris->IsHidden());
}

TEST_F(TrackTargetTest, PieceStepAndPoolWarnings) {
    auto* debris = Make<CPhysicalObjectsManager>();
    debris->SetId("ID_PHYSICAL_OBJECTS_MANAGER");
    auto* piece = Make<CPhysicalObject>();
    piece->SetMass(2.0f);
    piece->SetAngularDamping(0.0f);
    piece->SetAngularVelocity(CVector3(0, 0, 0));
    piece->SetLinearVelocity(CVector3(1, 0, 0));
    CMatrix m = CMatrix::Identity();
    piece->Integrate(0.5f, m);
    // Velocity first (gravity x mass), then the pose with the new velocity.
    EXPECT_FLOAT_EQ(piece->GetLinearVelocity().y, -10.0f);
    EXPECT_FLOAT_EQ(m.GetTranslation().x, 0.5f);
    EXPECT_FLOAT_EQ(m.GetTranslation().y, -5.0f);
    // Without a manager nothing moves.
    auto* lone = Make<CPhysicalObject>();
    lone->SetPhysicalObjectsManager(nullptr);
    CMatrix still = CMatrix::Identity();
    lone->Integrate(1.0f, still);
    EXPECT_EQ(still.GetTranslation(), CVector3(0, 0, 0));
    GemWarnings().clear();
    debris->SetBigAmountOfPhysicalObjects(28);
    const size_t after28 = GemWarnings().size();
    debris->SetBigAmountOfPhysicalObjects(29);
    EXPECT_GT(GemWarnings().size(), after28);
    EXPECT_EQ(GemWarnings()[after28], CPhysicalObjectsManager::kTooManyText);
    EXPECT_EQ(debris->GetPoolSize(), 24);
}

}  // namespace
}  // namespace brisko::test
