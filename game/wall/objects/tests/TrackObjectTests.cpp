// Track objects: the two coordinates tied by the track speed (and untied without data or with a
// zero speed), children reading their place from the parent, following the node while inactive,
// the offset matrix, the removal delegate and the edited level's interface.
#include "brisko_wall_objects_testing/WallObjectsFixture.h"
#include "wallobjects/CTrackObject.h"

namespace brisko {

// An edited level that records what the track objects ask of it.
class CTestEditedLevel : public CBaseClass, public ILevelEditionTracks {
    BRISKO_REFLECTED_CLASS(CTestEditedLevel, CBaseClass)
public:
    CTestEditedLevel() { BRISKO_CONSTRUCT_CLASS(); }
    // The cast comes before the conversion to void*: with two base classes the interface part may
    // lie at another address than the object, and a caller turning the void* back into the
    // interface needs exactly that address.
    void* QueryInterface(const std::string& name) override {
        return name == kLevelEditionInterface ? static_cast<ILevelEditionTracks*>(this) : nullptr;
    }
    // Decides whether a new object is filed with the level; the edition offset is asked for even
    // while this is false.
    bool HoldsTrackObjects() const override { return holds; }
    void FileTrackObject(CTrackObject* object) override { filed.push_back(object); }
    // Stores how far the cursor is ahead of the object: with the cursor at 1 and an object at time
    // 0 the offset is 1.
    void UpdateTrackTimeEditionOffset(CTrackObject* object) override {
        ++offsetUpdates;
        object->StoreTrackTimeEditionOffset(cursor - object->GetTrackTimePosition());
    }
    bool holds = false;
    float cursor = 0.0f;
    int offsetUpdates = 0;
    std::vector<CTrackObject*> filed;
};
BRISKO_IMPLEMENT_CLASS(CTestEditedLevel, CBaseClass, false)
void CTestEditedLevel::RegisterProperties(CClassInfo*) {}

namespace {

class TrackObjectTest : public test::WallObjectsTest {
protected:
    // Objects made here are ended by TearDown. A test that ends one itself must first take it out
    // of the list.
    CTrackObject* NewObject() {
        auto* o = static_cast<CTrackObject*>(CTrackObject::CreateInstance());
        EXPECT_EQ(o->Initialize(), kOk);
        m_objects.push_back(o);
        return o;
    }
    void TearDown() override {
        // Newest first, so a child made after its parent is ended before it.
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) (*it)->Uninitialize();
        data.SetId("");
        WallObjectsTest::TearDown();
    }
    CLevelData data;
    std::vector<CTrackObject*> m_objects;
};

TEST_F(TrackObjectTest, NewObjectDefaultsAndLinksTheLevelDataById) {
    // Must come before NewObject: the object looks for its level data by this id while it is being
    // initialized.
    data.SetId("ID_LEVEL_DATA");
    CTrackObject* o = NewObject();
    EXPECT_EQ(o->GetLevelData(), &data);
    EXPECT_EQ(o->GetVisibilityType(), VISIBILITY_TYPE_Medium);
    EXPECT_EQ(o->GetOffsetMatrix(), CMatrix::Identity());
    EXPECT_EQ(o->GetTrackObjectInitialLocalMatrix(), CMatrix::Identity());
    EXPECT_EQ(o->GetTrackPosition(), 0.0f);
    EXPECT_EQ(o->GetAdditionalDepth(), 0.0f);
    EXPECT_TRUE(o->GetFollowsTransform());
    EXPECT_FALSE(o->IsActive());
    std::string text;
    VisibilityTypeConverter().ToString(&(const int32_t&)VISIBILITY_TYPE_Far, text, 0);
    EXPECT_EQ(text, "Far");
    // Only the time is saved; the position can be worked out again from it and the track speed.
    EXPECT_FALSE(o->FindProperty("TrackPosition")->IsSaved());
    EXPECT_TRUE(o->FindProperty("TrackTimePosition")->IsSaved());
}

TEST_F(TrackObjectTest, TimeAndPositionAreTiedByTheTrackSpeed) {
    CTrackObject* o = NewObject();
    o->SetLevelData(&data);
    // An object that doesn't follow its node moves the node instead: setting the time to 2.5 at
    // the speed of 10 also puts the local z at 25.
    o->SetFollowsTransform(false);
    o->SetTrackTimePosition(2.5f);
    EXPECT_EQ(o->GetTrackPosition(), 25.0f);
    EXPECT_EQ(o->GetLocalMatrix().GetTranslation().z, 25.0f);
    o->SetTrackPosition(40.0f);
    EXPECT_EQ(o->GetTrackTimePosition(), 4.0f);
    // Zero speed unties them like missing data.
    data.SetTrackSpeed(0.0f);
    // A time can't be had by dividing by a speed of 0, so it stays at 4. The other way round, time
    // 1 leaves the position at 7 and doesn't pull it to 1 * 0 = 0.
    o->SetTrackPosition(7.0f);
    EXPECT_EQ(o->GetTrackTimePosition(), 4.0f);
    o->SetTrackTimePosition(1.0f);
    EXPECT_EQ(o->GetTrackPosition(), 7.0f);
    o->SetLevelData(nullptr);
    o->SetTrackTimePosition(3.0f);
    EXPECT_EQ(o->GetTrackPosition(), 7.0f);
}

// Placed by its own time (as the level board does on entering) or moved to the place its time
// gives, an object keeps the time it was read with, bit for bit, though the place divided back by
// the speed is another float; moved elsewhere, its time follows the place.
TEST_F(TrackObjectTest, ATimeThatGivesThePlaceStaysBitForBit) {
    CSceneNode root;
    CTrackObject* o = NewObject();
    o->SetLevelData(&data);
    root.AddChild(o);
    const float speed = data.GetTrackSpeed();
    for (const float time : {7.2000003f, 15.272727f, 1.0f / 3.0f, 0.1f}) {
        SCOPED_TRACE(time);
        o->SetTrackTimePosition(time);
        EXPECT_EQ(o->GetTrackTimePosition(), time);
        // Called for its side effect: asking for the world matrix makes an inactive, following
        // object read its coordinates back from its node.
        o->GetWorldMatrix();
        EXPECT_EQ(o->GetTrackTimePosition(), time);
        CMatrix m = CMatrix::Identity();
        // The same product of the same two floats that gives the object its place, so the node
        // lands exactly where the time puts it.
        m.m[3][2] = speed * time;
        o->SetLocalMatrix(m);
        o->GetWorldMatrix();
        EXPECT_EQ(o->GetTrackTimePosition(), time);
        o->SetTrackPosition(speed * time);
        EXPECT_EQ(o->GetTrackTimePosition(), time);
    }
    EXPECT_NE((speed * 7.2000003f) / speed, 7.2000003f);   // what the division alone gives
    CMatrix m = CMatrix::Identity();
    // The last time of the loop, 0.1, gives the place 1, so 15 is a real move and the time becomes
    // 15 / 10 = 1.5.
    m.m[3][2] = 15.0f;
    o->SetLocalMatrix(m);
    o->GetWorldMatrix();
    EXPECT_EQ(o->GetTrackTimePosition(), 15.0f / speed);
    // The root is a local and goes at the end of this test, while the object lives until TearDown,
    // so they have to part here.
    root.RemoveChild(o);
}

TEST_F(TrackObjectTest, FollowingObjectWithoutParentStaysWhereItIs) {
    CTrackObject* o = NewObject();
    o->SetLevelData(&data);
    o->SetTrackTimePosition(2.0f);
    // The coordinates are tied as usual, 2 * 10 = 20, but without a parent the following object's
    // node stays at 0.
    EXPECT_EQ(o->GetTrackPosition(), 20.0f);
    EXPECT_EQ(o->GetLocalMatrix().GetTranslation().z, 0.0f);
    // Moved while inactive: both coordinates follow the node.
    CMatrix m = CMatrix::Identity();
    m.m[3][2] = 15.0f;
    o->SetLocalMatrix(m);
    o->GetWorldMatrix();
    EXPECT_EQ(o->GetTrackPosition(), 15.0f);
    EXPECT_EQ(o->GetTrackTimePosition(), 1.5f);
    // Moved while active: nothing changes.
    o->Activate();
    m.m[3][2] = 30.0f;
    o->SetLocalMatrix(m);
    o->GetWorldMatrix();
    EXPECT_EQ(o->GetTrackPosition(), 15.0f);
}

TEST_F(TrackObjectTest, ChildReadsItsPlaceFromThePlacedParent) {
    CTrackObject* parent = NewObject();
    CTrackObject* child = NewObject();
    parent->SetLevelData(&data);
    child->SetLevelData(&data);
    // Makes the parent move its own node when its position is set; the child's place is measured
    // from there.
    parent->SetFollowsTransform(false);
    parent->AddChild(child);
    CMatrix local = CMatrix::Identity();
    local.m[3][2] = 3.0f;
    child->SetLocalMatrix(local);
    parent->SetTrackPosition(50.0f);
    // The 999 is dropped. For a child of a placed parent the call only reads its place anew: 50
    // from the parent plus its own local 3 is 53, and 53 / 10 gives the time 5.3. The parent must
    // therefore be placed first.
    child->SetTrackPosition(999.0f);
    EXPECT_EQ(child->GetTrackPosition(), 53.0f);
    EXPECT_FLOAT_EQ(child->GetTrackTimePosition(), 5.3f);
    EXPECT_EQ(child->GetLocalMatrix().GetTranslation().z, 3.0f);
}

TEST_F(TrackObjectTest, OffsetMatrixPlacesTheNodeAlongTheTrack) {
    CTrackObject* o = NewObject();
    CMatrix offset = CMatrix::Identity();
    offset.m[3][0] = 1.0f;
    offset.m[3][2] = 2.0f;
    o->SetOffsetMatrix(offset);
    // The distance is added to the offset's own z, -12.5 + 2 = -10.5, and x is kept. The stored
    // offset doesn't change, so applying it again doesn't add up.
    o->ApplyOffsetMatrix(-12.5f);
    EXPECT_EQ(o->GetLocalMatrix().GetTranslation(), CVector3(1.0f, 0.0f, -10.5f));
    EXPECT_EQ(o->GetOffsetMatrix().m[3][2], 2.0f);
}

TEST_F(TrackObjectTest, AdditionalDepthSetterAndRemovalDelegate) {
    CTrackObject* o = NewObject();
    o->SetAdditionalDepth(12.0f);
    EXPECT_EQ(o->GetAdditionalDepth(), 12.0f);
    // Static because the delegate is a lambda without captures, which can't reach an ordinary
    // local.
    static CTrackObject* removed = nullptr;
    CLevelData owner;
    o->SetRemovalDelegate(&owner, [](CBaseClass* who, CTrackObject* object) {
        EXPECT_NE(who, nullptr);
        removed = object;
    });
    // Taken out of the list first, or TearDown would end the object a second time.
    m_objects.pop_back();
    o->Uninitialize();
    EXPECT_EQ(removed, o);
}

TEST_F(TrackObjectTest, EditedLevelFilesObjectsAndKeepsTheEditionOffset) {
    CTestEditedLevel edition;
    // The level is found by this id as well, so it has to be set before the first object is made.
    edition.SetId("ID_LEVEL_EDITION");
    edition.cursor = 1.0f;
    CTrackObject* first = NewObject();
    EXPECT_TRUE(edition.filed.empty());
    EXPECT_EQ(edition.offsetUpdates, 1);
    // Affects only objects made from now on: the first one isn't filed afterwards, and the list
    // holds just the second.
    edition.holds = true;
    CTrackObject* second = NewObject();
    ASSERT_EQ(edition.filed.size(), 1u);
    EXPECT_EQ(edition.filed[0], second);
    EXPECT_FALSE(second->IsHidden());
    first->SetTrackTimePosition(5.0f);
    first->GetWorldMatrix();
    EXPECT_EQ(first->GetTrackTimeEditionOffset(), 0.0f);
    edition.SetId("");
}

}  // namespace
}  // namespace brisko
