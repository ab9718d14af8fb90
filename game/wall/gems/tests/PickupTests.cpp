// Pickups and spline gems: touch bounds, who collects, the cursor rule, track times and paths
// of spline rows, gradients, shadow scales, sorting and converting bumpers into pickups.
#include <limits>

#include "BuildPaths.h"
#include "GemObjectsFixture.h"
#include "MeshFileWriter.h"
#include "brisko_core_testing/TempFolder.h"
#include "animation/AnimationKinds.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"

namespace brisko::test {
namespace {

// Adds two builders to GemObjectsTest: Pickup makes a lone object for direct calls, while Manager
// makes a whole set from records so that collection runs through UpdatePickups. The players, track
// data, game and hit effects come from the base fixture and are reset to known places inside each
// test.
class PickupTest : public GemObjectsTest {
protected:
    // The position is the cube's centre and size is its full edge, so a pickup at x = 1 with size
    // 1 reaches from 0.5 to 1.5.
    CPickupObject* Pickup(float x, float y, float z, float size = 1.0f) {
        auto* p = Make<CPickupObject>();
        CMatrix m = CMatrix::Identity();
        m.SetTranslation(CVector3(x, y, z));
        p->SetLocalMatrix(m);
        p->SetBoundingBoxSize(size);
        return p;
    }
    // The records must be in the manager before CreatePickupObjects builds the objects from them.
    // Set the track speed before calling this: a start time of 1 at speed 10 is expected to give
    // track position 10.
    CPickupManager* Manager(std::vector<float> times) {
        auto* manager = Make<CPickupManager>();
        for (float t : times) {
            auto* record = Make<CPickupData>();
            record->SetStartTime(t);
            manager->AddPickupsData(record);
        }
        manager->CreatePickupObjects();
        // The on-track flag is set by hand because these tests run no level that would do it.
        for (CPickupObject* p : manager->GetPickups()) p->SetIsOnTrack(true);
        return manager;
    }
};

TEST_F(PickupTest, TouchUsesTheClosedCubeAndSizeZeroNeverTouches) {
    struct Case {
        CVector3 point;
        float size;
        bool touched;
    } const cases[] = {
        {{1.0f, 1.0f, 0.0f}, 1.0f, true},    // centre
        {{1.5f, 1.0f, 0.0f}, 1.0f, true},    // on the face
        {{1.5f, 1.5f, 0.5f}, 1.0f, true},    // on a corner
        {{1.5001f, 1.0f, 0.0f}, 1.0f, false},
        {{1.0f, 1.0f, -0.51f}, 1.0f, false},
        {{1.0f, 1.0f, 0.0f}, 0.0f, false},   // no cube at all
    };
    for (const Case& c : cases) {
        CPickupObject* p = Pickup(1.0f, 1.0f, 0.0f, c.size);
        // The first point is far outside the cube, so a hit can only come from the second one.
        // This shows that the test does not stop at the first point.
        Place(one, {{-5, -5, -5}, c.point});
        EXPECT_EQ(p->IsTouchedBy(*one), c.touched) << c.point.x << "," << c.point.y << "," << c.point.z << " " << c.size;
    }
    // Points beyond the point count are not the player's.
    CPickupObject* p = Pickup(0, 0, 0);
    // The point lies at the cube's centre and stays there when the count drops to 0, so the miss
    // can only come from the count.
    Place(one, {{0, 0, 0}});
    one->SetPlayerPointCount(0);
    EXPECT_FALSE(p->IsTouchedBy(*one));
}

TEST_F(PickupTest, BothPlayersOnOneGemOnlyPlayerOneScoresAndCursorZeroCollectsNothing) {
    data->SetTrackSpeed(10.0f);
    CPickupManager* manager = Manager({1.0f});
    CPickupObject* gem = manager->GetPickups()[0];
    ASSERT_FLOAT_EQ(gem->GetTrackPosition(), 10.0f);
    Place(one, {{0, 0, 0}});
    Place(two, {{0, 0, 0}});
    // The gem sits at z = its distance ahead, as the level places it.
    gem->SetLocalMatrix(CMatrix::Identity());
    // Both players already overlap the gem here, so the cursor value of 0 is the only thing that
    // holds the collection back.
    manager->UpdatePickups(0.0f);
    EXPECT_FALSE(gem->IsCollected());
    manager->UpdatePickups(10.0f);
    EXPECT_TRUE(gem->IsCollected());
    EXPECT_TRUE(gem->IsHidden());
    // Collecting also moves the gem to kCollectedDepth. That is why the second round below has to
    // restore the matrix as well as the score state before the players can touch it again.
    EXPECT_FLOAT_EQ(gem->GetLocalMatrix().GetTranslation().z, CPickupObject::kCollectedDepth);
    // Two players touch the gem in the same update, yet the total is one pickup score and not two.
    EXPECT_EQ(TotalPoints(), game->GetPickupScore());
    EXPECT_EQ(PlayingEffect(), 6);
    // Collected once; a reset lets it score again with the next pickup effect.
    manager->UpdatePickups(10.0f);
    EXPECT_EQ(TotalPoints(), game->GetPickupScore());
    gem->ResetScoreState();
    gem->SetLocalMatrix(CMatrix::Identity());
    // Effect 6 is idle again before the second collection, so effect 7 starting shows that the
    // choice moves on in turn and does not simply take the first free effect.
    hitEffects[6]->Stop();
    manager->UpdatePickups(10.0f);
    EXPECT_EQ(TotalPoints(), 2 * game->GetPickupScore());
    EXPECT_TRUE(hitEffects[7]->IsPlaying());
}

// The counterpart of the cursor rule above: the same overlap at cursor 0 collects nothing through
// CPickupManager::UpdatePickups but does collect through CSplineGemManager::UpdateGems.
TEST_F(PickupTest, SplineGemsAreCollectedAtCursorZero) {
    auto* manager = Make<CSplineGemManager>();
    auto* spline = Make<CSplineGemData>();
    spline->SetGemCount(1);
    manager->AddSplineGemsData(spline);
    manager->CreateGemObjects();
    CPickupObject* gem = manager->GetGems()[0];
    gem->SetIsOnTrack(true);
    Place(one, {{0, 0, 0}});
    manager->UpdateGems(0.0f);
    EXPECT_TRUE(gem->IsCollected());
}

// One spline and one record are reused through all the steps, so settings carry over: the gap of
// 1.0 set for the half-speed step also drives the wrap step, and the start x of 0.5 stays until
// the end. Moving a step changes the numbers that the later ones expect.
TEST_F(PickupTest, SplineRowTimesPathSpeedWrapAndGradient) {
    TempFolder folder;
    const std::string savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(folder.Path());
    RegisterAnimationChannelTypes();
    // A path whose first bone steps x = 0, 1, 2, 3 at t = 0, 1, 2, 3 (length 3).
    CMeshFileReader anim;
    anim.AddBone(1, -1, "Path");
    for (int i = 0; i <= 3; ++i) {
        AnimKey k;
        k.Time = static_cast<float>(i);
        // y runs ten times as fast as x, so the two axes cannot be mistaken for each other.
        k.Translation = {static_cast<float>(i), 10.0f * static_cast<float>(i), 0.0f};
        k.Rotation = {0, 0, 0, 1};
        k.Scale = {1, 1, 1};
        anim.bones[0].keys.push_back(k);
    }
    tools::MeshFileOptions options;
    options.binary = false;
    ASSERT_TRUE(tools::SaveFile(folder.Path() + "Path.ANM", tools::WriteAnimationFile(anim, options)));
    auto* path = Make<CSplineGemAnimation>();
    path->SetAnimationClipFilename(CFilename(folder.Path() + "Path.ANM", "", false));
    ASSERT_TRUE(path->HasPath());
    EXPECT_FLOAT_EQ(path->GetClipLength(), 3.0f);

    auto* spline = Make<CSplineGemData>();
    spline->SetGemCount(3);
    spline->SetStartTime(10.0f);
    spline->SetTimeBetweenTwoGems(0.5f);
    auto* record = Make<CPickupData>();
    std::vector<CPickupVisual*> none;
    // No path is set yet, so this checks the times alone: start + i x gap, for example 10 + 2 x
    // 0.5 = 11.
    const float times[3] = {10.0f, 10.5f, 11.0f};
    for (int i = 0; i < 3; ++i) {
        spline->FillPickupData(i, *record, none);
        EXPECT_FLOAT_EQ(record->GetTrackTime(), times[i]);
    }
    // Half speed: gem i reads the path at i x 1.0 / 2; the row wraps past the length.
    spline->SetSplineGemAnimation(path);
    spline->SetTimeBetweenTwoGems(1.0f);
    spline->SetAnimationScale(CVector3(1.0f, 1.0f, 2.0f));
    // Keys are held and not blended: gem 3 reads the path at 3 x 1.0 / 2 = 1.5 and gets the key at
    // 1, so its x is 1 and not 1.5.
    const float halfSpeedX[5] = {0, 0, 1, 1, 2};   // keys at or before 0, 0.5, 1, 1.5, 2
    for (int i = 0; i < 5; ++i) {
        spline->FillPickupData(i, *record, none);
        EXPECT_FLOAT_EQ(record->GetPositionX(), halfSpeedX[i]) << i;
    }
    // The x scale multiplies the path's value and the start x is added afterwards: gem 2 reads x =
    // 2 and lands at 2 x 2 + 0.5 = 4.5. The z scale is back at 1, so the row runs at full speed
    // again.
    spline->SetAnimationScale(CVector3(2.0f, 1.0f, 1.0f));
    spline->SetStartPositionX(0.5f);
    const float wrappedX[5] = {0.5f, 2.5f, 4.5f, 0.5f, 2.5f};   // t = 3 wraps to 0, t = 4 to 1
    for (int i = 0; i < 5; ++i) {
        spline->FillPickupData(i, *record, none);
        EXPECT_FLOAT_EQ(record->GetPositionX(), wrappedX[i]) << i;
    }
    // A z scale of 0 reads the path's start.
    spline->SetAnimationScale(CVector3(1.0f, 1.0f, 0.0f));
    // At full speed gem 2 would read t = 2, where y is 20, so 0 proves that the start was read. y
    // is checked because x still carries the start offset of 0.5.
    spline->FillPickupData(2, *record, none);
    EXPECT_FLOAT_EQ(record->GetPositionY(), 0.0f);

    // Gradient: four visuals, the spline's at position 2.
    std::vector<CPickupVisual*> visuals;
    for (int i = 0; i < 4; ++i) visuals.push_back(Make<CPickupVisual>());
    spline->SetColorGradient(true);
    spline->SetPickupVisual(visuals[2]);
    // The position is (2 + i) modulo 4, so gem 3 gets (2 + 3) mod 4 = 1.
    const int expected[5] = {2, 3, 0, 1, 2};
    for (int i = 0; i < 5; ++i) {
        spline->FillPickupData(i, *record, visuals);
        EXPECT_EQ(record->GetPickupVisual(), visuals[static_cast<size_t>(expected[i])]) << i;
    }
    // An empty list gives the spline's own visual; no visual of its own gives none.
    EXPECT_EQ(spline->GetGradientVisual(3, {}), visuals[2]);
    spline->SetPickupVisual(nullptr);
    // The list still holds four visuals. Without a visual of its own the spline has no position to
    // count from, so the record's visual is cleared.
    spline->FillPickupData(1, *record, visuals);
    EXPECT_EQ(record->GetPickupVisual(), nullptr);
    CFilename::SetDataDirectory(savedData);
}

// The data set's gem path: two seconds on its first bone, from the origin to (0, 1).
TEST_F(PickupTest, DataSetGemPathIsATwoSecondArc) {
    RegisterAnimationChannelTypes();
    auto* path = Make<CSplineGemAnimation>();
    path->SetAnimationClipFilename(
        CFilename(std::string(BRISKO_SOURCE_DATA_DIR) + "Common/Objects/Gems/GemPath.ANM", "", false));
    ASSERT_TRUE(path->HasPath());
    EXPECT_FLOAT_EQ(path->GetClipLength(), 2.0f);
    // Starting from -1 means that a call which wrote nothing could not pass.
    float x = -1.0f, y = -1.0f;
    path->SamplePosition(1.0f, x, y);
    EXPECT_NEAR(x, 1.0f, 1e-3f);
    EXPECT_NEAR(y, 0.5f, 1e-3f);
}

TEST_F(PickupTest, GemCountsScalesAndTheHardBound) {
    auto* manager = Make<CSplineGemManager>();
    manager->SetGeneralScale(1.5f);
    manager->SetBoundingBoxSize(0.5f);
    // Rows with a zero or negative count add no gems and do not stop the later rows, so only the
    // last row's two gems are made.
    const int32_t counts[] = {0, -3, 2};
    for (int32_t n : counts) {
        auto* s = Make<CSplineGemData>();
        s->SetGemCount(n);
        s->SetGemScale(2.0f);
        manager->AddSplineGemsData(s);
    }
    manager->CreateGemObjects();
    ASSERT_EQ(manager->GetGems().size(), 2u);
    for (CPickupObject* g : manager->GetGems()) {
        // The row's scale and the general scale multiply, 2.0 x 1.5 = 3. The touch cube below is
        // 0.5 x 2.0 = 1, so it grows with the row's scale but not with the general one.
        EXPECT_FLOAT_EQ(g->GetGemScale(), 3.0f);
        EXPECT_FLOAT_EQ(g->GetBoundingBoxSize(), 1.0f);
        EXPECT_EQ(g->GetVisibilityType(), VISIBILITY_TYPE_Medium);
    }
    EXPECT_EQ(manager->MaxScore(*game), 2 * game->GetPickupScore());
    auto* huge = Make<CSplineGemData>();
    huge->SetName("HugeRow");
    huge->SetGemCount(50000);
    // An excessive count is cut to the bound when it is read, and the warning carries the row's
    // name so that the faulty data can be found.
    EXPECT_EQ(huge->UsableGemCount(), CSplineGemData::kGemCountBound);
    ASSERT_FALSE(GemWarnings().empty());
    EXPECT_NE(GemWarnings().back().find("HugeRow"), std::string::npos);
    EXPECT_EQ(manager->AcceptGemCount(21), 20);
    EXPECT_NE(GemWarnings().back().find("please don't use more than 20."), std::string::npos);
}

TEST_F(PickupTest, SortsAreStableOnTheSumAndConvertBumpersShiftsByABeat) {
    auto* manager = Make<CPickupManager>();
    struct Rec {
        float start, offset;
    } const recs[] = {{5, 0}, {2, 1}, {1, 2}, {0, 0.5f}, {3, 0}};
    std::vector<CPickupData*> made;
    for (const Rec& r : recs) {
        auto* d = Make<CPickupData>();
        d->SetStartTime(r.start);
        d->SetTimeOffset(r.offset);
        manager->AddPickupsData(d);
        made.push_back(d);
    }
    // In insertion order the sums of start and offset are 5, 3, 3, 0.5 and 3. The three equal ones
    // must keep their order, which an unstable sort would not guarantee.
    manager->SortPickupsData();
    // 0.5, then the three sums of 3 in their array order, then 5.
    const int order[] = {3, 1, 2, 4, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager->GetPickupsDataAt(i), made[static_cast<size_t>(order[i])]) << i;

    auto* bumpers = Make<CBumperManager>();
    auto* b = static_cast<CBumperData*>(CBumperData::CreateInstance());
    b->Initialize();
    b->SetStartTime(4.0f);
    b->SetTimeOffset(0.25f);
    b->SetPositionX(0.7f);
    b->SetPositionY(1.2f);
    bumpers->AddBumpersData(b);
    // The null entry leaves the list like a real record but yields no pickup, so five records grow
    // to six and not seven.
    bumpers->AddBumpersData(nullptr);
    data->SetTrackBPM(120.0f);
    // The first argument is the length of a beat, 60 / 120 = 0.5 seconds. The start moves from 4.0
    // to 3.5, while the offset and the position are copied unchanged.
    manager->ConvertBumpers(60.0f / data->GetTrackBPM(), bumpers);
    EXPECT_EQ(bumpers->GetBumpersDataCount(), 0);
    ASSERT_EQ(manager->GetPickupsDataCount(), 6);
    CPickupData* converted = manager->GetPickupsDataAt(4);   // 3.5 + 0.25 sorts before 5
    EXPECT_FLOAT_EQ(converted->GetStartTime(), 3.5f);
    EXPECT_FLOAT_EQ(converted->GetTimeOffset(), 0.25f);
    EXPECT_FLOAT_EQ(converted->GetPositionX(), 0.7f);
    EXPECT_FLOAT_EQ(converted->GetPositionY(), 1.2f);
    // ConvertBumpers created this record, not Make, so the test adds it to the fixture's list
    // itself.
    objects.push_back(converted);
    // No bumper records: only the sort.
    manager->ConvertBumpers(0.5f, bumpers);
    EXPECT_EQ(manager->GetPickupsDataCount(), 6);
}

TEST_F(PickupTest, DefaultVisualIsNotSavedAndRelinksById) {
    auto* record = Make<CPickupData>();
    EXPECT_EQ(record->GetDefaultPickupVisual(), nullptr);
    auto* visual = Make<CPickupVisual>();
    // The record was made before any visual had this id, so the link has to be found when the
    // getter is next called.
    visual->SetId("ID_PICKUP_VISUAL_DEFAULT");
    EXPECT_EQ(record->GetDefaultPickupVisual(), visual);
    // The record has no visual of its own, so GetVisual falls back to the default one.
    EXPECT_EQ(record->GetVisual(), visual);
    CPropertyInfo* p = record->FindProperty("DefaultPickupVisual");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsSaved());
    EXPECT_TRUE(record->FindProperty("PickupVisual")->IsSaved());
    // A record made after the visual links at once.
    auto* later = Make<CPickupData>();
    EXPECT_EQ(later->GetDefaultPickupVisual(), visual);
    // Split sums at the same place.
    data->SetTrackSpeed(4.0f);
    auto* a = Make<CPickupObject>();
    auto* b = Make<CPickupObject>();
    // The two records split the same sum differently, 1 + 2 and 2.5 + 0.5. Both give 3 seconds x
    // speed 4 = 12.
    record->SetStartTime(1.0f);
    record->SetTimeOffset(2.0f);
    later->SetStartTime(2.5f);
    later->SetTimeOffset(0.5f);
    a->SetupFromData(*record);
    b->SetupFromData(*later);
    EXPECT_FLOAT_EQ(a->GetTrackPosition(), 12.0f);
    EXPECT_FLOAT_EQ(b->GetTrackPosition(), 12.0f);
}

TEST_F(PickupTest, ShadowShowsUnderThePathOnceCloseAndComesBackBehind) {
    auto* pathNode = Make<CSceneNode>();
    pathNode->SetId("ID_PATH_NODE");
    auto* visual = Make<CPickupVisual>();
    visual->SetMeshAsset(Make<CMeshAsset>());
    visual->SetShadowMeshAsset(Make<CMeshAsset>());
    auto* record = Make<CPickupData>();
    record->SetPickupVisual(visual);
    record->SetPositionX(2.0f);
    auto* manager = Make<CPickupManager>();
    // The scale must be set before CreatePickupObject, since the shadow made later in
    // SetupFromData takes its scale from the gem.
    manager->SetGemScale(2.0f);
    CPickupObject* gem = manager->CreatePickupObject();
    objects.push_back(gem);
    gem->SetupFromData(*record);
    ASSERT_NE(gem->GetShadow(), nullptr);
    // A manager's pickup has its gem scale before the shadow is made.
    EXPECT_FLOAT_EQ(gem->GetShadow()->GetUniformScale(), 2.0f);
    EXPECT_TRUE(gem->GetShadow()->IsHidden());
    gem->SetShadowDistance(100.0f);
    // 150 is beyond the shadow distance of 100, so the shadow stays without a parent; at 50 it is
    // attached to the path node.
    gem->SetDistanceAhead(150.0f);
    gem->UpdateShadow();
    EXPECT_EQ(gem->GetShadow()->GetParent(), nullptr);
    gem->SetDistanceAhead(50.0f);
    gem->UpdateShadow();
    EXPECT_EQ(gem->GetShadow()->GetParent(), pathNode);
    CMatrix m = CMatrix::Identity();
    // SetLocalMatrix alone moves the shadow, with no UpdateShadow in between. It takes x and z
    // from the gem but keeps its own height of 0.01, so it stays low while the gem floats at 1.5.
    m.SetTranslation(CVector3(2.0f, 1.5f, 7.0f));
    gem->SetLocalMatrix(m);
    const CVector3 s = gem->GetShadow()->GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(s.x, 2.0f);
    EXPECT_FLOAT_EQ(s.y, 0.01f);
    EXPECT_FLOAT_EQ(s.z, 7.0f);
    EXPECT_FLOAT_EQ(gem->GetLocalMatrix().GetTranslation().y, 1.5f);
    // Once the gem is this far behind, the shadow leaves the path node and becomes the gem's own
    // child.
    gem->SetDistanceAhead(-6.0f);
    gem->UpdateShadow();
    EXPECT_EQ(gem->GetShadow()->GetParent(), gem);

    // A spline gem's shadow keeps scale 1 whatever its gem scale.
    auto* gems = Make<CSplineGemManager>();
    auto* spline = Make<CSplineGemData>();
    spline->SetPickupVisual(visual);
    spline->SetGemScale(2.0f);
    gems->SetGeneralScale(1.5f);
    gems->AddSplineGemsData(spline);
    gems->CreateGemObjects();
    ASSERT_NE(gems->GetGems()[0]->GetShadow(), nullptr);
    EXPECT_FLOAT_EQ(gems->GetGems()[0]->GetShadow()->GetUniformScale(), 1.0f);
    EXPECT_FLOAT_EQ(gems->GetGems()[0]->GetGemScale(), 3.0f);
}

}  // namespace
}  // namespace brisko::test
