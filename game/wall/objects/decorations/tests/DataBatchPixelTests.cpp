// The data set's decorations (from the built archive) mid-animation on the software OpenGL
// device: a pulsing, turning pillar, a banner with its colour bands on the way up and a swaying,
// growing skinned stalk drawn batched look like the same drawn by their own mesh instances with
// the decorations' own colours (a batch keeps the colours baked when the decoration was added).
#include <memory>

#include "BatchFixture.h"
#include "ShippedArchive.h"
#include "animation/AnimationKinds.h"
#include "animation/CSkeletalAnimationClip.h"
#include "animation/CSkeletalAnimationController.h"
#include "core/CObjectIdTable.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"

namespace brisko::test {
namespace {

constexpr uint32_t kBackground = 0xFF203040u;

class DataBatchPixelTest : public BatchTest {
protected:
    DataBatchPixelTest() { m_useGl = true; }
    void SetUp() override {
        BatchTest::SetUp();
        RegisterAnimationChannelTypes();   // as the game does at start-up: the stalk's sway loads
        archive = std::make_unique<ShippedArchive>();
        ASSERT_TRUE(archive->Mounted());
        ASSERT_NE(archive->Load("Decorations.pkg"), nullptr);
        CObjectIdTable& ids = CObjectIdTable::Global();
        auto* data = static_cast<CBatchData*>(ids.FindObject("ID_BATCH_DATA"));
        ASSERT_NE(data, nullptr);
        manager = Manager(data);
        node = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        node->Initialize();
        manager->BuildContainers(node);
        ASSERT_EQ(manager->GetContainerCount(), 2);   // the two plain sources share one
        auto* bands = static_cast<CColorArrayShaderParameter*>(ids.FindObject("ID_DECORATION_BANNER_COLORS"));
        ASSERT_NE(bands, nullptr);
        bands->FlushColors();
        const struct {
            const char* type;
            float x, z;
        } placements[] = {{"ID_DECORATION_TYPE_PILLAR", -1.3f, 4.0f},
                          {"ID_DECORATION_TYPE_BANNER", 0.0f, 4.5f},
                          {"ID_DECORATION_TYPE_STALK", 0.9f, 2.2f}};
        for (const auto& p : placements) {
            auto* type = static_cast<CDecorationType*>(ids.FindObject(p.type));
            ASSERT_NE(type, nullptr) << p.type;
            auto* o = static_cast<CDecorationObject*>(CDecorationObject::CreateInstance());
            o->Initialize();
            decorations.push_back(o);
            o->SetDecorationType(type);
            ASSERT_NE(o->GetMeshInstance(), nullptr) << p.type;
            o->StoreTrackTimePosition(20.0f);   // each reaches the player 20 s into the track
            o->SetTrackPosition(p.z);
            // Placed as the level places its track objects: the offset keeps the side and height,
            // the track position moves it along.
            CMatrix m = CMatrix::Identity();
            m.SetTranslation(CVector3(p.x, -1.0f, p.z));
            o->SetLocalMatrix(m);
            o->SetTrackObjectInitialLocalMatrix(m);
            m.m[3][2] = 0.0f;
            o->SetOffsetMatrix(m);
            o->Activate();
            o->ApplyTypeDefaults();   // as the level's first draw does
        }
        CMatrix projection;
        projection.SetProjection(1.0f, 0.5f, 50.0f);
        m_renderer->SetViewMatrix(CMatrix::Identity());
        m_renderer->SetProjectionMatrix(projection);
        // At rest 10 s ahead, then frame by frame to 2.5 s ahead: every animation is under way.
        Advance(10.0f);
        atRest = Draw(false);
        for (int32_t frame = 1; frame <= 450; ++frame) Advance(10.0f - static_cast<float>(frame) / 60.0f);
        for (CDecorationObject* o : decorations)
            for (CDecorationAnimation* a : o->AnimationsInUse()) {
                const std::string what = o->GetDecorationType()->GetId() + " " + a->GetClassName();
                EXPECT_EQ(a->GetPhase(), DECORATION_PHASE_Forward) << what;
                EXPECT_GT(a->GetProgress(), 0.1f) << what;
                if (auto* sway = dynamic_cast<CDecorationAnimationHardSkinned*>(a)) {
                    ASSERT_NE(sway->GetClipController()->GetClip(), nullptr) << what;
                    EXPECT_GT(sway->GetClipTime(), 0.0f) << what;
                }
            }
    }
    // Every decoration `before` seconds ahead of the player, updated and moved as the level does.
    void Advance(float before) {
        for (CDecorationObject* o : decorations) {
            o->SetTrackCurrentTime(o->GetTrackTimePosition() - before);
            o->SetPulsation(before < 5.0f ? 0.5f : 0.0f);   // the beat's pulse, half way up
            o->Update(1.0f / 60.0f);
            o->ApplyOffsetMatrix(o->GetTrackPosition());
        }
    }
    void TearDown() override {
        if (manager) {
            manager->ReleaseContainers();
            manager->Uninitialize();
        }
        for (CDecorationObject* o : decorations) o->Uninitialize();
        archive.reset();
        BatchTest::TearDown();
    }
    std::vector<uint32_t> Draw(bool batched) { return DrawDecorations(batched, manager, decorations, kBackground); }
    std::unique_ptr<ShippedArchive> archive;
    std::vector<uint32_t> atRest;   // before any animation started
    CBatchBufferManager* manager = nullptr;
    CSceneNode* node = nullptr;
    std::vector<CDecorationObject*> decorations;
};

TEST_F(DataBatchPixelTest, AnimatedDataDecorationsBatchedLookLikeTheirOwnMeshInstances) {
    const std::vector<uint32_t> own = Draw(false);
    // The animations show: a batch path drawing the decorations at rest would not match.
    EXPECT_GT(ComparePictures(atRest, own, kBackground, 8).off, own.size() / 20);
    for (CDecorationObject* o : decorations) manager->RegisterShown(o);
    manager->Update(0.0f);
    manager->Update(0.0f);
    const std::vector<uint32_t> batched = Draw(true);
    ASSERT_EQ(own.size(), batched.size());
    const PictureDifference d = ComparePictures(own, batched, kBackground, 8);
    EXPECT_GT(d.covered, own.size() / 20);   // the decorations are in view
    EXPECT_LE(d.off, own.size() / 100) << d.off << " of " << own.size() << " pixels differ";
}

}  // namespace
}  // namespace brisko::test
