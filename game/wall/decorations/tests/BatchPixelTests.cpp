// The same decorations drawn by their own mesh instances and then through the batch container
// on the software OpenGL device: placement (the track shift included), scale, rotation and the
// baked tint colours must give the same picture.

#include "brisko_wall_decorations_testing/BatchFixture.h"

namespace brisko::test {
namespace {

constexpr uint32_t kBackground = 0xFF203040u;

class BatchPixelTest : public BatchTest {
protected:
    BatchPixelTest() { m_useGl = true; }
    void SetUp() override {
        BatchTest::SetUp();
        CShaderEffectAsset* source = EffectAsset("Source.fx", kSourceFx);
        CShaderEffectAsset* batch = EffectAsset("Batch.fx", kBatchFx);
        CShaderGroup* group = Group(Effect(source));
        manager = Manager(Data(2, 400, 600, {{source, batch}}));
        node = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        node->Initialize();
        manager->BuildContainers(node);
        CMesh* quad = PlainMesh(1);
        struct Placement {
            float x, y, z, angle, scale;
            CColor white, black;
        } placements[] = {
            {-2.0f, -1.0f, 5.0f, 0.0f, 1.0f, {1, 0, 0, 1}, {0, 0, 1, 1}},
            {0.5f, -1.2f, 6.0f, 0.6f, 1.5f, {0, 1, 0, 1}, {1, 0, 1, 1}},
            {-1.0f, 0.5f, 7.0f, -0.4f, 0.8f, {1, 1, 0, 1}, {0, 0.5f, 0.5f, 1}},
            {1.2f, 0.2f, 4.0f, 0.2f, 1.0f, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}},
        };
        for (const Placement& p : placements) {
            CDecorationObject* o = Decoration(quad, group, p.z);
            CMatrix m;
            m.SetRotationZ(p.angle);
            m.SetTranslation(CVector3(p.x, p.y, p.z));
            o->SetLocalMatrix(m);
            o->SetScale(CVector3(p.scale, p.scale, p.scale));
            o->SetWhiteColor(p.white);
            o->SetBlackColor(p.black);
            o->Activate();   // keeps its scale as the rest scale
            decorations.push_back(o);
        }
        CMatrix projection;
        projection.SetProjection(1.0f, 0.5f, 50.0f);
        m_renderer->SetViewMatrix(CMatrix::Identity());
        m_renderer->SetProjectionMatrix(projection);
    }
    std::vector<uint32_t> Draw(bool batched) { return DrawDecorations(batched, manager, decorations, kBackground); }
    CBatchBufferManager* manager = nullptr;
    CSceneNode* node = nullptr;
    std::vector<CDecorationObject*> decorations;
};

TEST_F(BatchPixelTest, BatchedDecorationsLookLikeTheirOwnMeshInstances) {
    const std::vector<uint32_t> own = Draw(false);
    for (CDecorationObject* o : decorations) manager->RegisterShown(o);
    manager->Update(3.0f);   // written with the track position added, drawn shifted back
    // One decoration pulses after it entered: its slot is refreshed, its vertices are not.
    decorations[1]->SetUsePulsation(true);
    decorations[1]->SetPulsation(0.0f);
    decorations[1]->Update(0.0f);
    manager->Update(3.0f);
    const std::vector<uint32_t> batched = Draw(true);
    ASSERT_EQ(own.size(), batched.size());
    const PictureDifference d = ComparePictures(own, batched, kBackground, 8);
    EXPECT_GT(d.covered, own.size() / 20);   // the decorations are in view
    EXPECT_LE(d.off, own.size() / 100) << d.off << " of " << own.size() << " pixels differ";
}

}  // namespace
}  // namespace brisko::test
