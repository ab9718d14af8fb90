// Wall records and tracks: sorting, placing, delegates, dead records, the short, long and
// battle-wall records (shape picker, round trip, stretch), and the wall body's stretch.
#include <memory>
#include <vector>

#include "brisko_core_testing/TestStreams.h"
#include "brisko_wall_objects_testing/WallObjectsFixture.h"
#include "core/CObjectRef.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"
#include "wallobjects/CBattleWall.h"
#include "wallobjects/WallTracks.h"

namespace brisko {
namespace {

// Sets up the chain from records to objects: a track holds the records, and the manager turns them
// into track objects, using the level data for the speed and the shape catalogue for the walls'
// shapes. The tests add records to the track and then let the manager build from it, or ask a
// record for its object directly. Objects got directly from a record don't belong to the manager,
// so the test has to end them.
class WallTrackTest : public test::WallObjectsTest {
protected:
    void SetUp() override {
        WallObjectsTest::SetUp();
        shapes = CWallShapeManager::GetInstance();
        shapes->Initialize();
        shapes->SetShapeFolder("Shapes\\");
        track = static_cast<CWallTrackData*>(CWallTrackData::CreateInstance());
        track->Initialize();
        manager = static_cast<CWallTrackManager*>(CWallTrackManager::CreateInstance());
        manager->Initialize();
        manager->SetWallTrackData(track);
        manager->SetLevelData(&level);
    }
    void TearDown() override {
        // The references turn empty when their record ends, so a record that a test has already
        // ended is skipped here. The manager, the track and the catalogue follow in the reverse
        // order of their making.
        for (auto& r : records)
            if (*r) r->Get()->Uninitialize();
        manager->Uninitialize();
        track->Uninitialize();
        shapes->Uninitialize();
        WallObjectsTest::TearDown();
    }
    // Makes a record, adds it to the end of the track and notes it for tear-down. Its place in
    // time is the sum of the time and the offset.
    template <typename T>
    T* Record(float time, float offset = 0.0f) {
        auto* r = static_cast<T*>(T::CreateInstance());
        r->Initialize();
        r->SetTime(time);
        r->SetTimeOffset(offset);
        track->AddWallData(r);
        records.push_back(std::make_unique<CObjectRef>(r));
        return r;
    }
    // The delegate given to the manager. It adds a "+" to the owner's name, which shows both that
    // the right owner came through and how often the delegate was called.
    static void Collect(CBaseClass* owner, CTrackObject* object) {
        static_cast<CLevelData*>(owner)->SetName(owner->GetName() + "+");
        created().push_back(object);
    }
    // The list is static, as Collect has no fixture to write to. It outlives a test, so tests
    // clear it before they count.
    static std::vector<CTrackObject*>& created() {
        static std::vector<CTrackObject*> list;
        return list;
    }

    CLevelData level;
    std::vector<std::unique_ptr<CObjectRef>> records;  // freed at tear-down unless a test ended them
    CWallShapeManager* shapes = nullptr;
    CWallTrackData* track = nullptr;
    CWallTrackManager* manager = nullptr;
};

TEST_F(WallTrackTest, SortIsStableByTrackTime) {
    CWallData* three = Record<CWallData>(3.0f);
    CWallData* one = Record<CWallData>(0.5f, 0.5f);
    CWallData* twoA = Record<CWallData>(2.0f);
    // 1 + 1 puts this record at 2, level with twoA. It was added later, so a stable sort keeps it
    // behind; sorting by the time alone would put it in front.
    CWallData* twoB = Record<CWallData>(1.0f, 1.0f);
    track->SortWalls();
    ASSERT_EQ(track->GetWallDataCount(), 4);
    EXPECT_EQ(track->GetWallDataAt(0), one);
    EXPECT_EQ(track->GetWallDataAt(1), twoA);
    EXPECT_EQ(track->GetWallDataAt(2), twoB);
    EXPECT_EQ(track->GetWallDataAt(3), three);
    track->RemoveWallData(twoA);
    EXPECT_EQ(track->GetWallDataAt(1), twoB);
}

TEST_F(WallTrackTest, ObjectsArePlacedAtTheRecordsTimeAndDestroyedOnce) {
    // 4 - 0.5 places the wall at time 3.5, which is position 35 at the level's speed of 10.
    CShortWallTrackData* r = Record<CShortWallTrackData>(4.0f, -0.5f);
    r->SetCategory("Easy");
    r->SetShapeName("Tee");
    r->SetSnapshot(true);
    Record<CWallData>(1.0f);   // builds nothing
    created().clear();
    level.SetName("L");
    manager->CreateTrackObjects(&level, &Collect);
    ASSERT_EQ(manager->GetTrackObjects().size(), 1u);
    auto* wall = dynamic_cast<CWallObject*>(manager->GetTrackObjects()[0]);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetTrackTimePosition(), 3.5f);
    EXPECT_EQ(wall->GetTrackPosition(), 35.0f);
    EXPECT_TRUE(wall->GetSnapshot());
    EXPECT_EQ(wall->GetShape(), shapes->FindShape("Easy", "Tee"));
    EXPECT_FALSE(wall->GetFollowsTransform());
    EXPECT_EQ(created().size(), 1u);
    EXPECT_EQ(level.GetName(), "L+");
    manager->DestroyTrackObjects();
    // A second call has to find the list empty and must not end the same objects again.
    manager->DestroyTrackObjects();
    EXPECT_TRUE(manager->GetTrackObjects().empty());
}

TEST_F(WallTrackTest, EmptyTrackAndMissingLinks) {
    created().clear();
    manager->CreateTrackObjects(&level, &Collect);
    EXPECT_TRUE(created().empty());
    manager->SetWallTrackData(nullptr);
    // The record goes into the fixture's track, which the manager no longer has, so nothing is
    // built. The null delegate must be accepted too.
    Record<CBattleWallData>(1.0f);
    manager->CreateTrackObjects(nullptr, nullptr);
    EXPECT_TRUE(manager->GetTrackObjects().empty());
    // Without level data the speed is 10.
    manager->SetWallTrackData(track);
    manager->SetLevelData(nullptr);
    // Set to 3 so that a manager still using this level would give position 3 and not 10.
    level.SetTrackSpeed(3.0f);
    manager->CreateTrackObjects(nullptr, nullptr);
    ASSERT_EQ(manager->GetTrackObjects().size(), 1u);
    EXPECT_EQ(manager->GetTrackObjects()[0]->GetTrackPosition(), 10.0f);
}

TEST_F(WallTrackTest, EntriesOfDeadRecordsAreSkipped) {
    CWallData* dying = Record<CBattleWallData>(1.0f);
    Record<CBattleWallData>(2.0f);
    dying->Uninitialize();
    // Ending a record doesn't shorten the track: the entry stays, counts and reads as null, so
    // code that walks the track has to check for null. The next CreateTrackObjects drops it, which
    // leaves a count of 1.
    EXPECT_EQ(track->GetWallDataCount(), 2);
    EXPECT_EQ(track->GetWallDataAt(0), nullptr);
    manager->CreateTrackObjects(nullptr, nullptr);
    ASSERT_EQ(manager->GetTrackObjects().size(), 1u);
    EXPECT_EQ(manager->GetTrackObjects()[0]->GetTrackTimePosition(), 2.0f);
    EXPECT_EQ(track->GetWallDataCount(), 1);
}

TEST_F(WallTrackTest, ShapePickerFillsTheNamesAndIsNotSaved) {
    CShortWallTrackData* r = Record<CShortWallTrackData>(1.0f);
    // The picker only passes on the shape's category and name. It doesn't keep the shape, so the
    // getter gives null straight afterwards.
    r->SetWallShape(shapes->FindShape("Hard", "Star"));
    EXPECT_EQ(r->GetCategory(), "Hard");
    EXPECT_EQ(r->GetShapeName(), "Star");
    EXPECT_EQ(r->GetWallShape(), nullptr);
    for (bool binary : {false, true}) {
        test::StringWriteStream w(binary);
        {
            // The inner block ends the storage before the stream's data is read.
            CStructuredStorage s(&w);
            ASSERT_EQ(SaveObject(r, s, ""), kOk);
        }
        // Only the text form is searched for the property's name.
        if (!binary) { EXPECT_EQ(w.Data().find("WallShape"), std::string::npos) << w.Data(); }
        auto in = test::MakeMemoryStream(w.Data(), binary);
        CStructuredStorage rs(in.get());
        auto* loaded = dynamic_cast<CShortWallTrackData*>(ReadObject(rs));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetCategory(), "Hard");
        EXPECT_EQ(loaded->GetShapeName(), "Star");
        // The loaded copy is in neither the track nor the records list, so it is ended here.
        loaded->Uninitialize();
    }
    r->SetWallShape(nullptr);
    EXPECT_EQ(r->GetCategory(), "");
    EXPECT_EQ(r->GetShapeName(), "");
    // A refused shape builds no wall.
    r->SetCategory("*");
    r->SetShapeName("Star");
    // The catalogue refuses a wildcard category with a defined name, and the record then returns
    // null, which a caller has to expect.
    EXPECT_EQ(r->CreateTrackObject(), nullptr);
}

TEST_F(WallTrackTest, BattleWallSidesAreStoredWithTheirUnderscore) {
    std::string text;
    const int32_t right = BASE_WALL_DATA_SIDE_Right;
    BaseWallDataSideConverter().ToString(&right, text, 0);
    EXPECT_EQ(text, "_Right");
    // Starts at a value that is neither side, so the comparison shows that the text was really
    // read.
    int32_t back = -1;
    BaseWallDataSideConverter().FromString(&back, "_Left", 0);
    EXPECT_EQ(back, BASE_WALL_DATA_SIDE_Left);
    for (EBaseWallDataSide side : {BASE_WALL_DATA_SIDE_Left, BASE_WALL_DATA_SIDE_Right}) {
        CBattleWallData* r = Record<CBattleWallData>(1.0f);
        r->SetTakingPictureSide(side);
        CTrackObject* wall = r->CreateTrackObject();
        ASSERT_NE(dynamic_cast<CBattleWall*>(wall), nullptr);
        EXPECT_EQ(static_cast<CBattleWall*>(wall)->GetShootTimeOffset(), 0.25f);
        // The incoming wall waits below the floor until the picture.
        EXPECT_EQ(static_cast<CBattleWall*>(wall)->GetShapeValue(), -3.0f);
        wall->Uninitialize();
    }
}

// The stretch along the track is the z scale of the mesh instance; an unstretched wall gives 1.
float ZScale(CWallObject* wall) { return wall->GetMeshInstance()->GetLocalMatrix().m[2][2]; }

// The depth is length times speed, 2 * 10 = 20, and the scale is that depth over the mesh's own.
// The mesh is 0.2 deep, so 20 / 0.2 = 100.
TEST_F(WallTrackTest, LongWallIsStretchedOnceFromItsUnstretchedMesh) {
    CLongWallTrackData* r = Record<CLongWallTrackData>(1.0f);
    r->SetLevelData(&level);
    r->SetCategory("Easy");
    r->SetShapeName("Tee");
    r->SetLength(2.0f);
    r->SetSnapshot(true);
    auto* wall = dynamic_cast<CWallObject*>(r->CreateTrackObject());
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->GetMeshInstance(), nullptr);
    EXPECT_EQ(wall->GetAdditionalDepth(), 20.0f);
    EXPECT_EQ(wall->GetLength(), 2.0f);
    // The record's snapshot flag isn't handed on to a long wall.
    EXPECT_FALSE(wall->GetSnapshot());
    EXPECT_FLOAT_EQ(ZScale(wall), 100.0f);
    // Setting the same depth again must not stretch what is already stretched, which would give
    // 100 * 100.
    wall->SetAdditionalDepth(20.0f);
    EXPECT_FLOAT_EQ(ZScale(wall), 100.0f);
    // Each depth is measured against the unstretched mesh: 0.2 gives 1, and 1.0 then gives 5,
    // whatever the scale was before. A depth of 0 changes nothing, so the 5 stays.
    const std::pair<float, float> depths[] = {{0.2f, 1.0f}, {1.0f, 5.0f}, {0.0f, 5.0f}};
    for (const auto& [depth, scale] : depths) {
        wall->StretchToDepth(depth);
        EXPECT_FLOAT_EQ(ZScale(wall), scale) << depth;
    }
    // A second mesh build releases the first instance.
    CMeshInstance* first = wall->GetMeshInstance();
    EXPECT_EQ(first->GetParent(), wall);
    // The same number of children after the second build shows that the old instance was taken off
    // the wall and not left beside the new one.
    const int32_t children = wall->GetChildCount();
    wall->BuildMeshInstance();
    EXPECT_EQ(wall->GetMeshInstance()->GetParent(), wall);
    EXPECT_EQ(wall->GetChildCount(), children);
    wall->Uninitialize();
    // Length 0 and no level data leave the mesh alone.
    r->SetLength(0.0f);
    wall = dynamic_cast<CWallObject*>(r->CreateTrackObject());
    EXPECT_FLOAT_EQ(ZScale(wall), 1.0f);
    wall->Uninitialize();
    r->SetLevelData(nullptr);
    // A record without level data has no speed to turn the length into a depth, so the depth stays
    // 0. The speed of 10 that the manager falls back on doesn't apply here.
    r->SetLength(3.0f);
    wall = dynamic_cast<CWallObject*>(r->CreateTrackObject());
    EXPECT_EQ(wall->GetAdditionalDepth(), 0.0f);
    wall->Uninitialize();
}

TEST_F(WallTrackTest, WallBodyResetsItsScoreStateAndTimersClampAtOne) {
    auto* wall = static_cast<CWallObject*>(CWallObject::CreateInstance());
    wall->Initialize();
    EXPECT_EQ(wall->GetEffectTechnique(), 3);
    EXPECT_EQ(wall->GetShapeBoxMin(), CVector3(0, 0, 0));
    const std::vector<int8_t>* map = nullptr;
    EXPECT_FALSE(wall->GetShapeMap(map));
    wall->SetFlashDuration(0.5f);
    wall->SetFadeDuration(2.0f);
    // The two timers run side by side from one Update: 0.25 / 0.5 = 0.5 for the flash and 0.25 / 2
    // = 0.125 for the fade.
    wall->Update(0.25f);
    EXPECT_FLOAT_EQ(wall->GetFlashRatio(), 0.5f);
    EXPECT_FLOAT_EQ(wall->GetFadeRatio(), 0.125f);
    // 1.25 seconds in all would be 2.5 flashes; the ratio stops at 1.
    wall->Update(1.0f);
    EXPECT_EQ(wall->GetFlashRatio(), 1.0f);
    wall->SetScored(true);
    wall->SetEffectTechnique(1);
    // Readies a used wall for another run: the score flag, the technique number, the flash ratio
    // and the fade duration all go back to their starting values.
    wall->PrepareForLevel();
    EXPECT_FALSE(wall->GetScored());
    EXPECT_EQ(wall->GetEffectTechnique(), 3);
    EXPECT_EQ(wall->GetFlashRatio(), 0.0f);
    EXPECT_EQ(wall->GetFadeDuration(), 0.0f);
    wall->SetMeshAsset(nullptr);
    EXPECT_EQ(wall->GetMeshInstance(), nullptr);
    wall->Uninitialize();
}

}  // namespace
}  // namespace brisko
