// Editor-side level: gathering in track order, visibility ahead of the cursor, the switch that
// shows everything, edition offsets from the camera, removal and the conversion through the level's managers.
#include <algorithm>

#include "brisko_core_testing/TestStreams.h"
#include "brisko_wall_level_testing/LevelFixture.h"
#include "core/CStructuredStorage.h"
#include "core/ObjectSerialization.h"
#include "walllevel/CLevelEdition.h"

namespace brisko {
namespace {

class LevelEditionTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        root = Make<CSceneNode>();
        root->SetId("ID_LEVEL_OBJECTS_NODE");
        edition = static_cast<CLevelEdition*>(CLevelEdition::CreateInstance());
    }
    void TearDown() override {
        EditorTrackCursorHook() = nullptr;
        if (editionStarted) edition->Uninitialize();
        LevelTest::TearDown();
    }
    CTrackObject* Object(float z, EVisibilityType type, CSceneNode* parent) {
        auto* o = Make<CTrackObject>();
        o->SetVisibilityType(type);
        parent->AddChild(o);
        CMatrix m = CMatrix::Identity();
        m.m[3][2] = z;
        o->SetLocalMatrix(m);
        o->StoreTrackTimeEditionOffset(0.0f);
        o->SetTrackPosition(z);
        return o;
    }
    void Begin() {
        ASSERT_EQ(edition->Initialize(), kOk);
        editionStarted = true;
        edition->GatherTrackObjects();
    }
    CSceneNode* root = nullptr;
    CLevelEdition* edition = nullptr;
    bool editionStarted = false;
};

TEST_F(LevelEditionTest, ShowsObjectsWithinTheirDistanceAheadOfTheCursor) {
    CTrackObject* far = Object(130.0f, VISIBILITY_TYPE_Medium, root);
    CTrackObject* near = Object(20.0f, VISIBILITY_TYPE_Close, root);
    CTrackObject* edge = Object(50.0f, VISIBILITY_TYPE_Close, root);
    CTrackObject* child = Object(1.0f, VISIBILITY_TYPE_Close, near);
    Begin();
    ASSERT_EQ(edition->GetTrackObjects().size(), 4u);
    EXPECT_EQ(edition->GetTrackObjects().front(), near);
    EXPECT_EQ(edition->GetTrackObjects().back(), far);
    EXPECT_TRUE(far->IsHidden());
    edition->Update(0.0f);
    EXPECT_FALSE(near->IsHidden());
    EXPECT_FALSE(child->IsHidden());
    EXPECT_FALSE(edge->IsHidden());   // exactly at cursor + far
    EXPECT_FALSE(far->IsHidden());
    float cursor = -1.0f;
    EditorTrackCursorHook() = [&](float& c) {
        c = cursor;
        return true;
    };
    edition->Update(0.0f);
    EXPECT_TRUE(edge->IsHidden());
    EXPECT_TRUE(far->IsHidden());
    data->SetUseVisibilityForEdition(false);
    edition->Update(0.0f);
    EXPECT_FALSE(edge->IsHidden());
    EXPECT_FALSE(far->IsHidden());
}

TEST_F(LevelEditionTest, OffsetsCountFromTheCameraAndRemovedObjectsLeave) {
    CTrackObject* a = Object(30.0f, VISIBILITY_TYPE_Close, root);
    CTrackObject* b = Object(5.0f, VISIBILITY_TYPE_Close, root);
    Begin();
    edition->Update(0.0f);   // no camera: the offset is the track time
    EXPECT_FLOAT_EQ(a->GetTrackTimeEditionOffset(), 3.0f);
    auto* camera = Make<CSceneCamera>();
    CMatrix m = CMatrix::Identity();
    m.m[3][2] = -10.0f;
    camera->SetLocalMatrix(m);
    edition->SetGameCamera(camera);
    edition->MarkForRefresh();
    edition->Update(0.0f);   // (0 - -10) / 10 = 1 s ahead
    EXPECT_FLOAT_EQ(a->GetTrackTimeEditionOffset(), 2.0f);
    edition->SetCursor(20.0f);
    edition->UpdateEditionOffset(b);   // 0.5 - 3 below 0: 0
    EXPECT_FLOAT_EQ(b->GetTrackTimeEditionOffset(), 0.0f);
    b->Uninitialize();
    objects.erase(std::find(objects.begin(), objects.end(), b));
    EXPECT_EQ(edition->GetTrackObjects(), (std::vector<CTrackObject*>{a}));
    EXPECT_TRUE(edition->HoldsTrackObjects());
    edition->FinishEditing();
    EXPECT_FALSE(a->IsHidden());
    EXPECT_FALSE(edition->HoldsTrackObjects());
}

// A node the edition shows only before the track's start, as the decoration types.
class PreviewNode : public CSceneNode, public ILevelEditionPreviewNode {};

// The objects under the node, as a save writes them.
std::string Saved(CSceneNode* node) {
    test::StringWriteStream out(false);
    {
        CStructuredStorage storage(&out);
        for (int32_t i = 0; i < node->GetChildCount(); ++i) SaveObject(node->GetChildAt(i), storage, "");
    }
    return out.Data();
}

// The preview hides and shows the objects and the preview nodes, but a save in between writes
// the flags as made (one made hidden, one shown); a flag changed meanwhile by the user is saved
// as changed, and the made flags come back when the edition ends.
TEST_F(LevelEditionTest, ASaveWritesTheFlagsAsMadeNotThePreviews) {
    CTrackObject* shown = Object(20.0f, VISIBILITY_TYPE_Close, root);
    CTrackObject* hidden = Object(25.0f, VISIBILITY_TYPE_Close, root);
    CTrackObject* far = Object(300.0f, VISIBILITY_TYPE_Close, root);
    hidden->SetHidden(true);
    auto* decoration = new PreviewNode();
    CObjectRegistry::Get()->AddLiveObject(decoration);
    decoration->Initialize();
    objects.push_back(decoration);
    root->AddChild(decoration);
    const std::string made = Saved(root);
    Begin();
    edition->Update(0.0f);
    ASSERT_FALSE(hidden->IsHidden());   // in view: the preview shows it
    ASSERT_TRUE(far->IsHidden());
    ASSERT_TRUE(decoration->IsHidden());
    EXPECT_EQ(Saved(root), made);
    // The preview's flags stand again after the save.
    EXPECT_FALSE(hidden->IsHidden());
    EXPECT_TRUE(far->IsHidden());
    EXPECT_TRUE(decoration->IsHidden());
    // The user hides an object the preview shows: that is saved.
    shown->SetHidden(true);
    const std::string edited = Saved(root);
    EXPECT_NE(edited, made);
    shown->SetHidden(false);
    EXPECT_EQ(Saved(root), made);
    edition->Uninitialize();
    editionStarted = false;
    EXPECT_FALSE(shown->IsHidden());
    EXPECT_FALSE(decoration->IsHidden());
    EXPECT_EQ(Saved(root), made);
}

// Stands for the pickup manager: records what it is asked to convert.
class RecordingConversion : public CBaseClass, public ILevelBumperConversion {
public:
    bool ConvertBumpersFrom(float beat, CBaseClass* bumpers) override {
        calls.emplace_back(beat, bumpers);
        return answer;
    }
    std::vector<std::pair<float, CBaseClass*>> calls;
    bool answer = true;
};

TEST_F(LevelEditionTest, ConversionGoesThroughTheLevelsManagersWithABeatOfTheTempo) {
    Begin();
    int warnings = 0;
    static int* counter = nullptr;
    counter = &warnings;
    WarningHook = [](const char*) { ++*counter; };
    RecordingConversion pickups;
    CSceneNode bumpers;
    // Without the managers, or without a tempo, nothing is converted.
    data->SetTrackBPM(90.0f);
    edition->ConvertBumpersToGems();
    edition->SetPickupManager(&pickups);
    edition->ConvertBumpersToGems();
    edition->SetBumperManager(&bumpers);
    data->SetTrackBPM(0.0f);
    edition->ConvertBumpersToGems();
    EXPECT_TRUE(pickups.calls.empty());
    data->SetTrackBPM(90.0f);
    edition->ConvertBumpersToGems();
    ASSERT_EQ(pickups.calls.size(), 1u);
    EXPECT_FLOAT_EQ(pickups.calls[0].first, 60.0f / 90.0f);
    EXPECT_EQ(pickups.calls[0].second, &bumpers);
    EXPECT_EQ(warnings, 0);
    // A bumper link to something else is said, not passed over.
    pickups.answer = false;
    edition->ConvertBumpersToGems();
    EXPECT_EQ(warnings, 1);
    edition->SetPickupManager(nullptr);
    edition->SetBumperManager(nullptr);
    WarningHook = [](const char*) {};
}

TEST_F(LevelEditionTest, RebuildMakesTheWallsOfTheEditedTrackAgain) {
    auto entry = [&](float time) {
        auto* record = Make<CShortWallTrackData>();
        record->SetTime(time);
        track->AddWallData(record);
    };
    entry(3.0f);
    entry(1.0f);
    Begin();
    ASSERT_EQ(edition->GetWalls().size(), 2u);
    EXPECT_FLOAT_EQ(edition->GetWalls()[0]->GetTrackTimePosition(), 1.0f);
    entry(2.0f);   // the track was edited
    edition->RebuildWallList();
    ASSERT_EQ(edition->GetWalls().size(), 3u);
    EXPECT_FLOAT_EQ(edition->GetWalls()[1]->GetTrackTimePosition(), 2.0f);
    EXPECT_LT(edition->GetWalls()[0]->GetTrackPosition(), edition->GetWalls()[2]->GetTrackPosition());
    EXPECT_EQ(edition->GetWallTrackManager()->GetTrackObjects().size(), 3u);
}

}  // namespace
}  // namespace brisko
