// The data set's decorations (from the built archive) mid-animation on the software OpenGL
// device: a pulsing, turning pillar, a banner with its colour bands on the way up and a swaying,
// growing skinned stalk drawn batched look like the same drawn by their own mesh instances with
// the decorations' own colours (a batch keeps the colours baked when the decoration was added).
// The paused flash darkens both towards its colour; each batch effect's buffer costs one matrix
// upload and at most two draws on the recording device.
#include <memory>

#include "brisko_wall_decorations_testing/BatchFixture.h"
#include "brisko_render_testing/CountingEffect.h"
#include "brisko_wall_testing/ShippedArchive.h"
#include "animation/AnimationKinds.h"
#include "animation/CSkeletalAnimationClip.h"
#include "animation/CSkeletalAnimationController.h"
#include "core/CObjectIdTable.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"
#include "render/CPlatformShaderEffect.h"
#include "wall/CFlashManager.h"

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
        if (m_countEffects) CPlatformShaderEffect::SetEffectFilter(&CountingEffect::Wrap);
        manager->BuildContainers(node);
        CPlatformShaderEffect::SetEffectFilter(nullptr);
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
        if (gl) atRest = Draw(false);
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
    bool m_countEffects = false;   // the batch effects count their calls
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

// The paused flash switches the decorations' own and batched effects to their paused technique,
// which lays "PausedFlashColor" over them by "PausedFlash": nothing changes at 0, half way at the
// pause boards' 0.5, and the decorations look as before once the flash ends.
TEST_F(DataBatchPixelTest, PausedFlashLaysItsColourOverOwnAndBatchedDecorations) {
    for (CDecorationObject* o : decorations) manager->RegisterShown(o);
    manager->Update(0.0f);
    manager->Update(0.0f);
    const std::vector<uint32_t> own = Draw(false), batched = Draw(true);
    auto* scene = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
    scene->Initialize();
    for (CDecorationObject* o : decorations) {
        o->SetIsOnTrack(true);
        scene->AddChild(o);
    }
    auto* flash = Own(static_cast<CFlashManager*>(CFlashManager::CreateInstance()));
    flash->Initialize();
    flash->SetFirstScene(scene);
    const CColor colour(0.0f, 0.0f, 0.5f, 1.0f);
    flash->SetPausedFlashIntensity(0.5f);
    flash->SetPausedFlashColor(colour);
    flash->StartFlash(FLASH_MODE_Paused, 0.5f, 0.0f, 0.0f);
    for (CDecorationObject* o : decorations)
        for (int32_t i = 0; i < o->GetMeshInstance()->GetShaderGroup()->GetShaderCount(); ++i)
            EXPECT_EQ(static_cast<CShaderEffect*>(o->GetMeshInstance()->GetShaderGroup()->GetShader(i))->GetTechnique().rfind("PausedTechnique", 0), 0u)
                << o->GetDecorationType()->GetId();
    // Each covered pixel of `before` moved by `amount` towards the colour: pixels off by over 8 levels.
    const auto offTowards = [&](const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, float amount) {
        size_t off = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] == kBackground) continue;
            const float target[3] = {colour.b, colour.g, colour.r};   // by shift 0, 8, 16
            for (int c = 0; c < 3; ++c) {
                const float was = static_cast<float>((before[i] >> (8 * c)) & 0xFF);
                const float want = was + (target[c] * 255.0f - was) * amount;
                if (std::abs(static_cast<float>((after[i] >> (8 * c)) & 0xFF) - want) > 8.0f) {
                    ++off;
                    break;
                }
            }
        }
        return off;
    };
    flash->Update(0.0f);   // the rise has not started: "PausedFlash" 0
    EXPECT_EQ(ComparePictures(own, Draw(false), kBackground, 8).off, 0u);
    EXPECT_EQ(ComparePictures(batched, Draw(true), kBackground, 8).off, 0u);
    flash->Update(0.5f);   // the peak: 0.5
    float value = 0.0f;
    EXPECT_TRUE(CRenderer::Get()->GetNamedFloat("PausedFlash", value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    const std::vector<uint32_t> ownPaused = Draw(false), batchedPaused = Draw(true);
    const PictureDifference shows = ComparePictures(own, ownPaused, kBackground, 8);
    EXPECT_GT(shows.off, shows.covered / 2);
    EXPECT_GT(shows.covered, own.size() / 20);
    EXPECT_LE(offTowards(own, ownPaused, 0.5f), own.size() / 100);
    EXPECT_LE(offTowards(batched, batchedPaused, 0.5f), own.size() / 100);
    flash->StartFlash(FLASH_MODE_None, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(ComparePictures(own, Draw(false), kBackground, 8).off, 0u);
    EXPECT_EQ(ComparePictures(batched, Draw(true), kBackground, 8).off, 0u);
    for (CDecorationObject* o : decorations) scene->RemoveChild(o);
}

// On the recording device: each of the data's batch effects draws its non-empty buffer with one
// upload of the transformed bone table and at most two draws.
class DataBatchCostTest : public DataBatchPixelTest {
protected:
    DataBatchCostTest() {
        m_useGl = false;
        m_countEffects = true;
    }
};

TEST_F(DataBatchCostTest, NonEmptyDataBufferCostsOneMatrixUploadAndAtMostTwoDraws) {
    for (CDecorationObject* o : decorations) manager->RegisterShown(o);
    manager->Update(0.0f);
    manager->Update(0.0f);
    for (int32_t i = 0; i < manager->GetContainerCount(); ++i) {
        CBatchRenderBufferContainer* c = manager->GetContainerAt(i);
        int32_t filled = 0;
        for (CBatchRenderBuffer* b : c->GetAllBuffers()) filled += b->GetIsEmpty() ? 0 : 1;
        ASSERT_EQ(filled, 1) << "container " << i;   // the pillar and stalk share one, the banner has its own
        CountingEffect::Counts().clear();
        device->ClearCalls();
        c->Render();
        EXPECT_EQ(CountingEffect::Count("SetMatrixArray"), 1) << "container " << i;
        EXPECT_GE(device->CountOf("DrawIndexedPrimitive"), 1u) << "container " << i;
        EXPECT_LE(device->CountOf("DrawIndexedPrimitive"), 2u) << "container " << i;
    }
}

}  // namespace
}  // namespace brisko::test
