// The running level drives the batch buffer manager: containers built under the level's node,
// plain decorations batched instead of entering the scene, retired in entry order, and the
// containers released with the level.
#include "brisko_wall_decorations_testing/BatchFixture.h"
#include <algorithm>

#include "animation/CFreeObject.h"
#include "decorations/CBatchData.h"
#include "wall/CAvatarManager.h"
#include "walllevel/CLevel.h"

namespace brisko::test {
namespace {

class LevelBatchTest : public BatchTest {
protected:
    // The level itself is not created here. Its Initialize picks up the data and nodes that carry
    // these ids, so a test creates it only once they exist. The hooks are global, hence the reset
    // before the silent log is set.
    void SetUp() override {
        BatchTest::SetUp();
        RegisterLevelClasses();
        GetLevelHooks() = LevelHooks();
        GetLevelHooks().log = [](const std::string&) {};
        avatars = CAvatarManager::GetInstance();
        avatars->Initialize();
        data = Own(static_cast<CLevelData*>(CLevelData::CreateInstance()));
        data->Initialize();
        data->SetId("ID_LEVEL_DATA");
        auto* game = Own(static_cast<CGameData*>(CGameData::CreateInstance()));
        game->Initialize();
        game->SetId("ID_GAME_DATA");
        scene = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        scene->Initialize();
        scene->SetId("ID_LEVEL_SCENE");
        objects = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        objects->Initialize();
        objects->SetId("ID_LEVEL_OBJECTS_NODE");
        source = EffectAsset("Source.fx", kSourceFx);
        batch = EffectAsset("Batch.fx", kBatchFx);
        group = Group(Effect(source));
    }
    void TearDown() override {
        // The level goes first, while the nodes and the avatar manager it works with still exist.
        // A test that has already ended its level sets the pointer to null, which avoids a second
        // Uninitialize.
        if (level) level->Uninitialize();
        avatars->Uninitialize();
        GetLevelHooks() = LevelHooks();
        BatchTest::TearDown();
    }
    // A decoration authored at a track time.
    CDecorationObject* Authored(float time) {
        // The mesh is made on first use and shared by later decorations, so they differ only in
        // time and position.
        CDecorationObject* o = Decoration(quad ? quad : (quad = PlainMesh(1)), group, 0.0f);
        o->SetLevelData(data);
        o->SetTrackTimePosition(time);
        CMatrix m = CMatrix::Identity();
        // Row 3 holds the translation. The z is the track time times the track speed, so position
        // and time agree as they do for a decoration placed on the track.
        m.m[3][2] = time * data->GetTrackSpeed();
        o->SetLocalMatrix(m);
        objects->AddChild(o);
        return o;
    }

    CAvatarManager* avatars = nullptr;
    CLevelData* data = nullptr;
    CSceneNode* scene = nullptr;
    CSceneNode* objects = nullptr;
    CShaderEffectAsset* source = nullptr;
    CShaderEffectAsset* batch = nullptr;
    CShaderGroup* group = nullptr;
    CMesh* quad = nullptr;
    CLevel* level = nullptr;
};

TEST_F(LevelBatchTest, LevelBatchesItsPlainDecorations) {
    CBatchBufferManager* manager = Manager(Data(2, 200, 300, {{source, batch}}));
    CDecorationObject* first = Authored(1.0f);
    CDecorationObject* second = Authored(2.0f);
    level = static_cast<CLevel*>(CLevel::CreateInstance());
    // The manager is handed over before Initialize, because that call builds the containers; the
    // count is already 1 right after it.
    level->SetBatchBuffers(manager);
    ASSERT_EQ(level->Initialize(), kOk);
    ASSERT_EQ(manager->GetContainerCount(), 1);
    CBatchRenderBufferContainer* c = manager->GetContainerAt(0);
    EXPECT_EQ(c->GetParent(), scene);
    // A zero step moves nothing but still lets the level enter its decorations into the batch
    // queue.
    level->Update(0.0f);
    EXPECT_EQ(first->GetParent(), nullptr);   // drawn by the batch, not the scene
    CBatchQueue& q = c->Queues()[VISIBILITY_TYPE_Medium];
    ASSERT_EQ(q.live.size(), 2u);
    EXPECT_EQ(q.live.front(), first);
    EXPECT_TRUE(first->IsActive());
    // Past both (cursor beyond the positions and the z offset): both leave, oldest first.
    level->SetSpeedFactor(1.0f);
    level->Update(3.0f);   // cursor 0 to 30 at the end of the frame
    // The cursor moves at the end of the frame, so this update still judged the decorations by the
    // old position 0. The next one, even with a zero step, sees 30 and retires both.
    EXPECT_EQ(q.live.size(), 2u);
    level->Update(0.0f);
    EXPECT_TRUE(q.live.empty());
    // -1 means no place: a retired decoration must not keep a vertex start or queue slot that
    // another one may take over.
    EXPECT_EQ(first->GetBatchFirstVertex(), -1);
    EXPECT_EQ(second->GetBatchQueueSlot(), -1);
    level->Uninitialize();
    level = nullptr;
    EXPECT_EQ(manager->GetContainerCount(), 0);
}

TEST_F(LevelBatchTest, TheLevelLinksTheBatchLimitsAndTheBackgroundByIdAndSavesBoth) {
    // Both objects need their ids before the level initialises, since it looks them up then. The
    // test passes neither of them to the level.
    auto* limits = Own(static_cast<CBatchData*>(CBatchData::CreateInstance()));
    limits->Initialize();
    limits->SetId("ID_BATCH_DATA");
    auto* background = Own(static_cast<CFreeObject*>(CFreeObject::CreateInstance()));
    background->Initialize();
    background->SetId("ID_FREE_OBJECT_BACKGROUND");
    level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    EXPECT_EQ(level->GetBatchData(), limits);
    EXPECT_EQ(level->GetBackground(), background);

    // Each sits where the level's table puts it and is written with a saved level.
    std::vector<std::string> names;
    // The properties are listed in the order of the class's table, so the neighbour of a name
    // gives its place in it.
    for (const CPropertyInfo* p : CLevel::GetClassInfo()->GetOwnProperties()) names.push_back(p->GetName());
    const std::pair<const char*, const char*> after[] = {{"BatchData", "WallTransparentNode"},
                                                         {"Background", "TrackData"}};
    for (const auto& [name, previous] : after) {
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        // The name has to be found and must not come first, because the check below reads the
        // element before it.
        ASSERT_NE(at, names.begin()) << name;
        EXPECT_EQ(*(at - 1), previous) << name;
        EXPECT_TRUE(level->FindProperty(name)->IsSaved()) << name;
    }
}

}  // namespace
}  // namespace brisko::test
