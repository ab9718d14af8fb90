// Track objects on the running level: placement along the track, children travelling with
// their parent, the view wedge, a pending object still in the scene holding back its group,
// batched decorations by bone count, the authored objects restored at the end, objects of
// another package that die before the level, walls rebuilt while the level runs and a seek
// during a stop.
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "brisko_wall_level_testing/LevelFixture.h"

namespace brisko {
namespace {

// A game object whose two view edges lie the given angle either side of the track axis.
class CStandInViewEdges : public CBaseClass, public ILevelViewEdges {
    BRISKO_REFLECTED_CLASS(CStandInViewEdges, CBaseClass)
public:
    CStandInViewEdges() { BRISKO_CONSTRUCT_CLASS(); }
    void UpdateViewEdges() override { ++updates; }
    CVector3 GetLeftViewEdge() const override { return {-std::sin(angle), 0.0f, std::cos(angle)}; }
    CVector3 GetRightViewEdge() const override { return {std::sin(angle), 0.0f, std::cos(angle)}; }
    float angle = 0.5f;
    int updates = 0;
};
BRISKO_IMPLEMENT_CLASS(CStandInViewEdges, CBaseClass, false)
void CStandInViewEdges::RegisterProperties(CClassInfo*) {}

// Batch buffers that know their decorations and bone counts by object.
class StandInBatches : public ILevelBatchBuffers {
public:
    void PrepareBatches(CSceneNode*) override { ++prepared; }
    void ReleaseBatches() override { ++released; }
    void ResetBatches() override {}
    void UpdateBatches(float) override { ++updates; }
    bool IsBatchDecoration(const CTrackObject* o) const override { return bones.count(o) != 0; }
    int32_t BatchBoneCount(const CTrackObject* o) const override {
        auto it = bones.find(o);
        return it == bones.end() ? -1 : it->second;
    }
    void RegisterShown(CTrackObject* o) override { shown.push_back(o); }
    void RegisterRetired(CTrackObject* o) override { retired.push_back(o); }
    std::map<const CTrackObject*, int32_t> bones;
    std::vector<CTrackObject*> shown, retired;
    int prepared = 0, released = 0, updates = 0;
};

// A track-object manager that builds one object and takes it with it when it dies.
class CStandInTrackManager : public CBaseClass, public ILevelTrackObjectManager {
    BRISKO_REFLECTED_CLASS(CStandInTrackManager, CBaseClass)
public:
    CStandInTrackManager() { BRISKO_CONSTRUCT_CLASS(); }
    Result Uninitialize() override {
        DestroyTrackObjects();
        return CBaseClass::Uninitialize();
    }
    void BuildTrackObjects() override {
        built = static_cast<CTrackObject*>(CTrackObject::CreateInstance());
        built->Initialize();
        CMatrix m = CMatrix::Identity();
        m.m[3][2] = 45.0f;
        built->SetLocalMatrix(m);
        built->SetTrackPosition(45.0f);
    }
    void DestroyTrackObjects() override {
        ++*destroyCalls;
        if (built) built->Uninitialize();
        built = nullptr;
    }
    void ForEachTrackObject(const std::function<void(CTrackObject*)>& f) const override {
        if (built) f(built);
    }
    void UpdateManager(float) override {}
    bool LastObjectTime(float&) const override { return false; }
    int32_t MaxScore(const CGameData&) const override { return 0; }
    CTrackObject* built = nullptr;
    int* destroyCalls = nullptr;
};
BRISKO_IMPLEMENT_CLASS(CStandInTrackManager, CBaseClass, false)
void CStandInTrackManager::RegisterProperties(CClassInfo*) {}

class VisibilityTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        scene = Make<CSceneNode>();
        scene->SetId("ID_LEVEL_SCENE");
        authoredParent = Make<CSceneNode>();
        objectsNode = Make<CSceneNode>();
        objectsNode->SetId("ID_LEVEL_OBJECTS_NODE");
        authoredParent->AddChild(objectsNode);
    }
    // An authored object at a track position, optionally off to the side.
    CTrackObject* Authored(float position, float x = 0.0f, EVisibilityType type = VISIBILITY_TYPE_Close) {
        auto* o = Make<CTrackObject>();
        o->SetVisibilityType(type);
        CMatrix m = CMatrix::Identity();
        m.m[0][0] = 2.0f;   // scale the collection removes
        m.m[3][0] = x;
        m.m[3][2] = position;
        o->SetLocalMatrix(m);
        o->SetTrackPosition(position);
        objectsNode->AddChild(o);
        return o;
    }
    void LookAlongTheTrack() {
        camera = Make<CSceneCamera>();
        camera->SetId("ID_GAME_CAMERA");
        edges = Make<CStandInViewEdges>();
        edges->SetId("ID_GAME");
    }
    float LocalZ(CSceneFrame* o) const { return o->GetLocalMatrix().m[3][2]; }
    // A short-wall record of the track, built into a wall by the level's wall track manager.
    CShortWallTrackData* Entry(float time) {
        auto* record = Make<CShortWallTrackData>();
        record->SetTime(time);
        track->AddWallData(record);
        return record;
    }

    CSceneNode* scene = nullptr;
    CSceneNode* authoredParent = nullptr;
    CSceneNode* objectsNode = nullptr;
    CSceneCamera* camera = nullptr;
    CStandInViewEdges* edges = nullptr;
};

TEST_F(VisibilityTest, ShownObjectsMoveWithTheCursorAndChildrenWithTheirParent) {
    data->SetStartTime(3.0f);   // cursor 30, starts at once
    CTrackObject* parent = Authored(50.0f);
    auto* child = Make<CTrackObject>();
    CMatrix cm = CMatrix::Identity();
    cm.m[3][2] = 1.5f;
    child->SetLocalMatrix(cm);
    parent->AddChild(child);
    Start();
    EXPECT_EQ(objectsNode->GetParent(), nullptr);   // the authored objects leave the scene
    EXPECT_EQ(parent->GetParent(), scene);
    EXPECT_TRUE(parent->GetIsOnTrack());
    EXPECT_TRUE(child->GetIsOnTrack());
    EXPECT_FLOAT_EQ(parent->GetLocalMatrix().m[0][0], 1.0f);   // scale removed
    level->Update(0.0f);
    EXPECT_FLOAT_EQ(LocalZ(parent), 20.0f);
    EXPECT_FLOAT_EQ(LocalZ(child), 1.5f);
    level->Update(0.5f);   // cursor 35 after the frame
    level->Update(0.0f);
    EXPECT_FLOAT_EQ(level->GetTrackCursor(), 35.0f);
    EXPECT_FLOAT_EQ(LocalZ(parent), 15.0f);
    EXPECT_FLOAT_EQ(LocalZ(child), 1.5f);
    EXPECT_FLOAT_EQ(parent->GetTrackCurrentTime(), 3.5f);
    EXPECT_FLOAT_EQ(child->GetTrackCurrentTime(), 3.5f);

    // Back in the authored scene at the end, with the authored placement (scale removed).
    level->Uninitialize();
    initialised = false;
    level = nullptr;   // freed by Uninitialize
    EXPECT_EQ(objectsNode->GetParent(), authoredParent);
    EXPECT_EQ(parent->GetParent(), objectsNode);
    EXPECT_FLOAT_EQ(LocalZ(parent), 50.0f);
    EXPECT_FLOAT_EQ(LocalZ(child), 1.5f);
    EXPECT_FALSE(parent->IsActive());
}

TEST_F(VisibilityTest, ObjectsOutsideTheViewWedgeRetireAndScoredWallsFinish) {
    LookAlongTheTrack();
    data->SetStartTime(3.0f);
    CTrackObject* ahead = Authored(40.0f);
    CTrackObject* aside = Authored(40.0f, 30.0f);   // 10 ahead, 30 to the side: outside 0.5 rad
    CTrackObject* edge = Authored(40.0f, 25.0f);    // 2 beyond the edge, within the side margin of 3
    CWallBasedObject* wall = Wall(3.05f, 1.0f);
    Start();
    EXPECT_GE(edges->updates, 1);
    level->Update(0.0f);
    EXPECT_TRUE(ahead->GetIsOnTrack());
    EXPECT_FALSE(aside->GetIsOnTrack());
    EXPECT_TRUE(edge->GetIsOnTrack());
    EXPECT_EQ(level->RetiredCount(VISIBILITY_TYPE_Close), 1u);
    // The wall is scored at the line, then finished as soon as the view turns away from it.
    Run(0.02f, 100, [&] { return wall->GetScored(); });
    ASSERT_TRUE(wall->GetScored());
    level->Update(0.02f);
    EXPECT_FALSE(wall->GetFinished());
    EXPECT_TRUE(wall->GetIsOnTrack());
    CMatrix moved = CMatrix::Identity();
    moved.m[3][0] = 100.0f;
    camera->InvalidateTransform();
    camera->SetLocalMatrix(moved);
    level->Update(0.02f);
    EXPECT_TRUE(wall->GetFinished());
    EXPECT_FALSE(wall->GetIsOnTrack());
    EXPECT_FALSE(ahead->GetIsOnTrack());
}

TEST_F(VisibilityTest, HeldWallStaysWhereScoredAndReturnsAfterItsGroup) {
    data->SetWallPassedTrackOffset(1.5f);
    data->SetStartTime(2.5f);
    grades[4]->SetStopWall(true);
    grades[4]->SetStopWallTime(10.0f);
    CWallBasedObject* wall = Wall(3.0f, 1.0f);
    const auto group = static_cast<EVisibilityType>(wall->GetVisibilityType());
    Authored(1000.0f, 0.0f, group);
    Start();
    Run(0.05f, 100, [&] { return wall->GetScored(); });
    ASSERT_EQ(level->GetHeldWalls().size(), 1u);
    EXPECT_FLOAT_EQ(LocalZ(wall), 1.5f);
    Run(0.1f, 5, [] { return false; });
    EXPECT_FLOAT_EQ(LocalZ(wall), 1.5f);   // the track moves on, the held wall does not
    EXPECT_GT(level->GetTrackCursor(), 33.0f);

    // Seeking back puts the held wall after the sorted objects of its group: the far object
    // ahead of it in the list keeps it from being shown again.
    level->SetTrackCursor(0.0f);
    EXPECT_TRUE(level->GetHeldWalls().empty());
    EXPECT_FALSE(wall->GetIsOnTrack());
    EXPECT_EQ(wall->GetParent(), nullptr);
    Run(0.1f, 40, [&] { return level->GetTrackCursor() > 35.0f; });
    EXPECT_GT(level->GetTrackCursor(), 35.0f);
    EXPECT_FALSE(wall->GetIsOnTrack());
    EXPECT_EQ(level->PendingCount(group), 2u);
}

TEST_F(VisibilityTest, NoCameraOrGameKeepsObjectsInView) {
    CTrackObject* aside = Authored(40.0f, 1000.0f);
    data->SetStartTime(3.0f);
    Start();
    level->Update(0.0f);
    EXPECT_TRUE(aside->GetIsOnTrack());
    EXPECT_TRUE(level->IsInViewWedge(aside));
}

TEST_F(VisibilityTest, PendingObjectStillInTheSceneHoldsBackItsGroup) {
    CTrackObject* first = Authored(10.0f);
    CTrackObject* second = Authored(20.0f);
    Start();
    // The first object went back into a scene by some other hand before it was shown.
    level->SetTrackCursor(-100.0f);
    authoredParent->AddChild(first);
    level->SetTrackCursor(0.0f);
    EXPECT_FALSE(first->GetIsOnTrack());
    EXPECT_FALSE(second->GetIsOnTrack());
    authoredParent->RemoveChild(first);
    level->SetTrackCursor(0.0f);
    EXPECT_TRUE(first->GetIsOnTrack());
    EXPECT_TRUE(second->GetIsOnTrack());
}

TEST_F(VisibilityTest, DecorationsOfAtMostTenBonesAreBatched) {
    StandInBatches batches;
    CTrackObject* ten = Authored(30.0f);
    CTrackObject* eleven = Authored(40.0f);
    CTrackObject* plain = Authored(50.0f);
    auto* child = Make<CTrackObject>();   // a batched decoration travelling with its plain parent
    plain->AddChild(child);
    batches.bones[child] = 4;
    batches.bones[ten] = 10;
    batches.bones[eleven] = 11;
    level->SetBatchBuffers(&batches);
    data->SetStartTime(2.5f);   // cursor 25, starts at once
    Start();
    EXPECT_EQ(batches.prepared, 1);
    EXPECT_EQ(batches.shown, (std::vector<CTrackObject*>{ten, child}));
    EXPECT_EQ(ten->GetParent(), nullptr);       // drawn by the batches, not the scene
    EXPECT_EQ(eleven->GetParent(), scene);
    EXPECT_EQ(plain->GetParent(), scene);
    EXPECT_TRUE(ten->GetIsOnTrack());
    level->Update(0.0f);
    EXPECT_EQ(batches.updates, 1);
    for (int i = 0; i < 3; ++i) level->Update(1.0f);
    level->Update(0.0f);   // cursor 55: all three behind
    EXPECT_EQ(batches.retired, (std::vector<CTrackObject*>{ten, child}));
    EXPECT_EQ(eleven->GetParent(), nullptr);

    // With the option off the decorations enter the scene like any object.
    GetLevelHooks().option = [](const char* name, bool def) {
        return std::string(name) == "DoBatchRenderOptimization" ? false : def;
    };
    batches.shown.clear();
    level->SetTrackCursor(0.0f);
    EXPECT_TRUE(batches.shown.empty());
    EXPECT_EQ(ten->GetParent(), scene);
    level->Uninitialize();
    initialised = false;
    level = nullptr;   // freed by Uninitialize
    EXPECT_EQ(batches.released, 0);   // the option is read at each use
}

// The level's track objects and managers belong to other packages: when theirs is cleared first
// (the level's own package torn down later, as at the program's exit), the dead leave the level's
// lists at once; the level runs on and its teardown calls through none of them.
TEST_F(VisibilityTest, ObjectsOfAnotherPackageThatDieFirstLeaveTheLevelsListsAndTeardown) {
    data->SetStartTime(3.0f);   // cursor 30
    CTrackObject* shown = Authored(40.0f);
    CTrackObject* ahead = Authored(80.0f);
    CTrackObject* kept = Authored(90.0f);
    int destroyCalls = 0;
    auto* manager = Make<CStandInTrackManager>();
    manager->destroyCalls = &destroyCalls;
    manager->SetId("ID_PICKUP_MANAGER");
    Start();
    level->Update(0.0f);
    ASSERT_TRUE(shown->GetIsOnTrack());
    ASSERT_FALSE(ahead->GetIsOnTrack());
    const auto filed = [&] {
        size_t n = 0;
        for (int32_t g = 0; g < 3; ++g) n += level->PendingCount(g) + level->ActiveCount(g) + level->RetiredCount(g);
        return n;
    };
    EXPECT_EQ(filed(), 4u);
    // Objects rebuilt while the level runs take the places of those they replace.
    for (int i = 0; i < 3; ++i) level->RebuildTrackObjectsOf({manager}, [] {});
    EXPECT_EQ(filed(), 4u);
    EXPECT_EQ(level->WatchedCount(), 4u);
    destroyCalls = 0;
    for (CBaseClass* dying : std::initializer_list<CBaseClass*>{manager, shown, ahead}) {
        dying->Uninitialize();
        std::erase(objects, dying);
    }
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_EQ(filed(), 1u);
    EXPECT_EQ(level->WatchedCount(), 1u);
    Run(0.1f, 100, [&] { return kept->GetIsOnTrack(); });
    EXPECT_TRUE(kept->GetIsOnTrack());
    level->Uninitialize();
    initialised = false;
    level = nullptr;   // freed by Uninitialize
    EXPECT_EQ(destroyCalls, 1);   // the dead manager was not asked again
    EXPECT_EQ(kept->GetParent(), objectsNode);
    EXPECT_FLOAT_EQ(LocalZ(kept), 90.0f);
}

// The track editor rebuilds the walls of the running level: the old walls leave it, the new ones
// are filed by their positions, shown when in view and scored as the cursor passes them.
TEST_F(VisibilityTest, WallsRebuiltWhileTheLevelRunsAreFiledShownAndScored) {
    Entry(4.0f);    // at 40
    Entry(20.0f);   // at 200, beyond the medium distance of 130
    data->SetStartTime(3.0f);   // cursor 30
    Start();
    ASSERT_EQ(level->GetWalls().size(), 2u);
    CWallBasedObject* scored = level->GetWalls()[0];
    Run(0.05f, 100, [&] { return scored->GetScored(); });
    ASSERT_EQ(level->GetLastScoredWall(), scored);
    ASSERT_EQ(level->GetUpcomingWall(), scored);

    Entry(5.0f);   // at 50, ahead of the cursor
    level->RebuildWallList();
    const std::vector<CWallBasedObject*> walls = level->GetWalls();
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_EQ(level->GetLastScoredWall(), nullptr);   // the old walls died with the rebuild
    EXPECT_EQ(level->GetUpcomingWall(), nullptr);
    EXPECT_EQ(level->WatchedCount(), 3u);
    EXPECT_EQ(level->GetNextWallIndex(), 1);   // the new wall at 40 is behind the cursor
    EXPECT_TRUE(walls[1]->GetIsOnTrack());
    EXPECT_EQ(walls[1]->GetParent(), scene);
    EXPECT_FALSE(walls[2]->GetIsOnTrack());
    EXPECT_EQ(level->PendingCount(VISIBILITY_TYPE_Medium), 1u);
    Run(0.05f, 100, [&] { return walls[1]->GetScored(); });
    EXPECT_TRUE(walls[1]->GetScored());
    EXPECT_EQ(level->GetLastScoredWall(), walls[1]);
    EXPECT_EQ(level->GetScoredWalls().size(), 2u);
    Run(0.5f, 100, [&] { return walls[2]->GetIsOnTrack(); });
    EXPECT_TRUE(walls[2]->GetIsOnTrack());
    EXPECT_FALSE(walls[0]->GetScored());
}

// A rebuild while a wall is scored but still ahead of the cursor, or held by a stop: the new
// wall at its place is not scored again, the stop ends with the held wall, and the level ends
// after the new last wall.
struct ScoredBeforeRebuild {
    float passedOffset;
    bool stops;
};
void PrintTo(const ScoredBeforeRebuild& c, std::ostream* os) {
    *os << "offset " << c.passedOffset << (c.stops ? ", stop" : "");
}
class WallRebuildAfterScoreTest : public VisibilityTest, public testing::WithParamInterface<ScoredBeforeRebuild> {};

TEST_P(WallRebuildAfterScoreTest, KeepsTheScoringLineAndEndsTheStop) {
    Entry(4.0f);   // at 40, the one the players fill
    data->SetStartTime(3.0f);
    data->SetWallPassedTrackOffset(GetParam().passedOffset);
    grades[4]->SetStopWall(GetParam().stops);
    grades[4]->SetStopWallTime(10.0f);
    level->shapeFit = [](CWallBasedObject* wall, int32_t) { return wall->GetTrackPosition() == 40.0f ? 1.0f : 0.0f; };
    Start();
    CWallBasedObject* first = level->GetWalls()[0];
    Run(0.05f, 100, [&] { return first->GetScored(); });
    ASSERT_TRUE(first->GetScored());
    ASSERT_EQ(level->IsStopped(), GetParam().stops);
    ASSERT_FLOAT_EQ(level->GetEndTime(), 9.0f);

    Entry(6.0f);   // at 60
    level->RebuildWallList();
    EXPECT_FLOAT_EQ(level->GetEndTime(), 11.0f);   // 5 seconds after the new last wall
    EXPECT_FALSE(level->IsStopped());
    EXPECT_EQ(level->GetNextWallIndex(), 1);
    level->RebuildWallList();   // a second edit files the walls once
    const std::vector<CWallBasedObject*> walls = level->GetWalls();
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(level->WatchedCount(), 2u);
    EXPECT_EQ(level->GetNextWallIndex(), 1);
    Run(0.05f, 100, [&] { return walls[1]->GetScored(); });
    EXPECT_TRUE(walls[1]->GetScored());
    EXPECT_FALSE(walls[0]->GetScored());
    EXPECT_TRUE(level->GetHeldWalls().empty());
    EXPECT_EQ(walls[1]->GetParent(), scene);
    ASSERT_EQ(level->GetScoredWalls().size(), 2u);
    EXPECT_EQ(level->GetScoredWalls()[1].points, 0);
    EXPECT_EQ(Left()->GetWallsPoints(), 500);
    EXPECT_EQ(level->ComputeMaxScore(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, WallRebuildAfterScoreTest,
                         testing::Values(ScoredBeforeRebuild{0.0f, true}, ScoredBeforeRebuild{15.0f, false},
                                         ScoredBeforeRebuild{15.0f, true}));

// Two walls and their scores, for rebuilds and seeks while the level runs.
class RebuildMomentsTest : public VisibilityTest {
protected:
    // Walls at 40 and 41, the cursor from 30; the wall at 40 fits fully (the others not at all) and,
    // when its grade stops, is held 0.1 s.
    std::pair<CShortWallTrackData*, CShortWallTrackData*> TwoWalls(bool stops) {
        CShortWallTrackData* first = Entry(4.0f);
        CShortWallTrackData* second = Entry(4.1f);
        data->SetStartTime(3.0f);
        grades[4]->SetStopWall(stops);
        grades[4]->SetStopWallTime(0.1f);
        CountScores();
        return {first, second};
    }
    // Counts the scores of each wall by its position: the wall at 40 fits fully, the others not.
    void CountScores() {
        level->shapeFit = [this](CWallBasedObject* wall, int32_t) {
            ++scores[wall->GetTrackPosition()];
            return wall->GetTrackPosition() == 40.0f ? 1.0f : 0.0f;
        };
    }
    // One frame of 0.05 s, noting the walls held.
    void Frame() {
        level->Update(0.05f);
        for (const CWallBasedObject* w : level->GetHeldWalls()) held.insert(w->GetTrackPosition());
    }
    void RunToTheEnd() {
        for (int i = 0; i < 400 && level->GetState() != LEVELS_STATE_ENDED; ++i) Frame();
    }

    // A stand-in pickup manager that rebuilds one object.
    CStandInTrackManager* StandInPickups() {
        auto* manager = Make<CStandInTrackManager>();
        manager->destroyCalls = &pickupsDestroyed;
        manager->SetId("ID_PICKUP_MANAGER");
        return manager;
    }

    std::map<float, int> scores;
    std::set<float> held;
    int pickupsDestroyed = 0;
};

// Rebuilds at the moments around a wall coming due: the wall at 40 is scored (and held, when
// its grade stops) and stays in view until the cursor is past 42, while the wall at 41 comes due
// behind the cursor and waits for it. Whatever the edit and its moment, every wall still to come
// is scored once (one put behind the wall scored last, the start or the view is passed over), only
// the wall at 40 is ever held, and the level ends 5 seconds after its last wall.
enum class Edit {
    kNone,
    kAddAhead,
    kAddBehindTheScored,
    kAddBehindTheStart,
    kAddOutOfView,   // at 32, beyond the start, behind the view
    kDeleteScored,
    kDeleteDue,
    kMoveDueAhead,
    kTrackObjects,
};
struct RebuildMoment {
    const char* name;
    float cursor;          // the track cursor at the rebuild; half a unit a frame from 30
    float passedOffset;
    bool stops;            // the wall at 40 is held 0.1 s
    Edit edit;
    std::vector<float> scored;   // once each
    float lastTime;
};
void PrintTo(const RebuildMoment& c, std::ostream* os) { *os << c.name; }
class WallRebuildAsAWallComesDueTest : public RebuildMomentsTest, public testing::WithParamInterface<RebuildMoment> {};

TEST_P(WallRebuildAsAWallComesDueTest, ScoresEveryWallOnce) {
    const RebuildMoment& c = GetParam();
    const auto [scoredFirst, due] = TwoWalls(c.stops);
    data->SetWallPassedTrackOffset(c.passedOffset);
    CStandInTrackManager* manager = StandInPickups();
    Start();
    for (int i = 0; i < 100 && level->GetTrackCursor() < c.cursor; ++i) Frame();
    ASSERT_EQ(level->GetTrackCursor(), c.cursor);

    const int32_t next = level->GetNextWallIndex();
    const std::vector<CWallBasedObject*> heldBefore = level->GetHeldWalls();
    switch (c.edit) {
        case Edit::kNone: break;
        case Edit::kAddAhead: Entry(6.0f); break;
        case Edit::kAddBehindTheScored: Entry(3.95f); break;
        case Edit::kAddBehindTheStart: Entry(2.0f); break;
        case Edit::kAddOutOfView: Entry(3.2f); break;
        case Edit::kDeleteScored: track->RemoveWallData(scoredFirst); break;
        case Edit::kDeleteDue: track->RemoveWallData(due); break;
        case Edit::kMoveDueAhead: due->SetTime(6.0f); break;
        case Edit::kTrackObjects: break;
    }
    if (c.edit == Edit::kTrackObjects) {
        level->RebuildTrackObjectsOf({manager}, [] {});
        // The walls are not touched: their cursor and holds stay as they were.
        EXPECT_EQ(level->GetNextWallIndex(), next);
        EXPECT_EQ(level->GetHeldWalls(), heldBefore);
    } else {
        level->RebuildWallList();
    }
    RunToTheEnd();

    std::map<float, int> once;
    for (float position : c.scored) once[position] = 1;
    EXPECT_EQ(scores, once);
    EXPECT_EQ(held, c.stops ? std::set<float>{40.0f} : std::set<float>{});
    EXPECT_EQ(level->GetState(), LEVELS_STATE_ENDED);
    EXPECT_FLOAT_EQ(level->GetEndTime(), c.lastTime + CLevel::kEndDelay);
}

const std::vector<float> kBoth = {40.0f, 41.0f};
INSTANTIATE_TEST_SUITE_P(
    Cases, WallRebuildAsAWallComesDueTest,
    testing::Values(
        RebuildMoment{"before the first is due", 39.5f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first at the cursor", 40.0f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first scored", 40.5f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"second at the cursor", 41.0f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"second due, waiting", 41.5f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"second due, first at the view's edge", 42.0f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"second due, first gone", 42.5f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"second due, first passed", 43.0f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"second due at the view's edge", 43.5f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"both scored", 44.0f, 0.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first held", 40.5f, 0.0f, true, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first held, second at the cursor", 41.0f, 0.0f, true, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first held, second due", 42.0f, 0.0f, true, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first held and finished", 42.5f, 0.0f, true, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first at the scoring line ahead", 35.0f, 5.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first scored ahead, second due ahead", 38.0f, 5.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"first scored ahead, second due behind", 41.5f, 5.0f, false, Edit::kNone, kBoth, 4.1f},
        RebuildMoment{"a wall added ahead", 41.5f, 0.0f, false, Edit::kAddAhead, {40.0f, 41.0f, 60.0f}, 6.0f},
        RebuildMoment{"a wall added behind the scored", 41.5f, 0.0f, false, Edit::kAddBehindTheScored, kBoth, 4.1f},
        RebuildMoment{"a wall added behind the start", 30.0f, 0.0f, false, Edit::kAddBehindTheStart, kBoth, 4.1f},
        RebuildMoment{"a wall added out of view", 39.5f, 0.0f, false, Edit::kAddOutOfView, kBoth, 4.1f},
        RebuildMoment{"the scored deleted", 41.5f, 0.0f, false, Edit::kDeleteScored, kBoth, 4.1f},
        RebuildMoment{"the due deleted", 41.5f, 0.0f, false, Edit::kDeleteDue, {40.0f}, 4.0f},
        RebuildMoment{"the due moved ahead", 41.5f, 0.0f, false, Edit::kMoveDueAhead, {40.0f, 60.0f}, 6.0f},
        RebuildMoment{"track objects, first at the cursor", 40.0f, 0.0f, false, Edit::kTrackObjects, kBoth, 4.1f},
        RebuildMoment{"track objects, second due", 41.5f, 0.0f, false, Edit::kTrackObjects, kBoth, 4.1f},
        RebuildMoment{"track objects, first held", 42.0f, 0.0f, true, Edit::kTrackObjects, kBoth, 4.1f}));

// The view turns away for a frame while a stop holds the wall at 40: the wall at 41 leaves it
// unscored and the wall cursor passes it over once the stop ends. A rebuild as the cursor comes to
// it shows it again, but it is passed over still.
enum class Rebuilt { kNothing, kWalls, kTrackObjects };
void PrintTo(Rebuilt r, std::ostream* os) {
    *os << (r == Rebuilt::kNothing ? "nothing rebuilt" : r == Rebuilt::kWalls ? "walls rebuilt" : "track objects rebuilt");
}
class RebuildAtAWallTheViewLeftTest : public RebuildMomentsTest, public testing::WithParamInterface<Rebuilt> {};

TEST_P(RebuildAtAWallTheViewLeftTest, PassesItOver) {
    LookAlongTheTrack();
    TwoWalls(true);
    CStandInTrackManager* manager = StandInPickups();
    Start();
    Run(0.05f, 100, [&] { return !level->GetHeldWalls().empty(); });
    ASSERT_FALSE(level->GetHeldWalls().empty());
    CMatrix aside = CMatrix::Identity();
    aside.m[3][0] = 100.0f;
    camera->InvalidateTransform();
    camera->SetLocalMatrix(aside);
    level->Update(0.05f);
    camera->InvalidateTransform();
    camera->SetLocalMatrix(CMatrix::Identity());
    Run(0.05f, 100, [&] { return level->GetNextWallIndex() == 1; });
    ASSERT_EQ(level->GetNextWallIndex(), 1);
    ASSERT_FALSE(level->GetWalls()[1]->GetIsOnTrack());
    ASSERT_LE(level->GetTrackCursor() - data->GetZVisibilityOffset(), 41.0f);   // not behind by distance

    if (GetParam() == Rebuilt::kWalls) level->RebuildWallList();
    if (GetParam() == Rebuilt::kTrackObjects) level->RebuildTrackObjectsOf({manager}, [] {});
    RunToTheEnd();
    EXPECT_EQ(scores, (std::map<float, int>{{40.0f, 1}}));
    EXPECT_EQ(level->GetState(), LEVELS_STATE_ENDED);
    EXPECT_FLOAT_EQ(level->GetEndTime(), 4.1f + CLevel::kEndDelay);
}

INSTANTIATE_TEST_SUITE_P(Cases, RebuildAtAWallTheViewLeftTest,
                         testing::Values(Rebuilt::kNothing, Rebuilt::kWalls, Rebuilt::kTrackObjects));

// A seek, behind or beyond the wall a stop holds, ends the stop with it: the next wall, graded
// without a stop, is not held in its place, and the level ends after its last wall.
class SeekDuringAStopTest : public RebuildMomentsTest, public testing::WithParamInterface<float> {};

TEST_P(SeekDuringAStopTest, EndsTheStop) {
    Entry(4.0f);
    Entry(6.0f);
    data->SetStartTime(3.0f);
    grades[4]->SetStopWall(true);
    grades[4]->SetStopWallTime(10.0f);
    CountScores();
    Start();
    Run(0.05f, 100, [&] { return !level->GetHeldWalls().empty(); });
    ASSERT_TRUE(level->IsStopped());
    level->SetTimeCursor(GetParam());
    EXPECT_FALSE(level->IsStopped());
    EXPECT_TRUE(level->GetHeldWalls().empty());
    RunToTheEnd();
    EXPECT_EQ(held, std::set<float>{});
    EXPECT_EQ(scores, (std::map<float, int>{{40.0f, 1}, {60.0f, 1}}));
    EXPECT_EQ(level->GetState(), LEVELS_STATE_ENDED);
}

INSTANTIATE_TEST_SUITE_P(Cases, SeekDuringAStopTest, testing::Values(3.5f, 5.0f));

}  // namespace
}  // namespace brisko
