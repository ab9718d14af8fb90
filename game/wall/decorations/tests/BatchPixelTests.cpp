// The same decorations drawn by their own mesh instances and then through the batch container
// on the software OpenGL device: placement (the track shift included), scale, rotation and the
// baked tint colours must give the same picture. A batch-objects node draws its mesh at each of its
// world matrices.

#include "brisko_wall_decorations_testing/BatchFixture.h"
#include "decorations/CBatchObjects.h"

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
        effect = Effect(source);
        CShaderGroup* group = Group(effect);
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
    CShaderEffect* effect = nullptr;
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

TEST_F(BatchPixelTest, BatchObjectsDrawTheirMeshOnceAtEachWorldMatrix) {
    CDecorationMeshInstance* instance = decorations[0]->GetMeshInstance();
    instance->SetWhiteColor(CColor(1, 1, 1, 1));
    instance->SetBlackColor(CColor(1, 1, 1, 1));
    auto* batch = Own(static_cast<CBatchObjects*>(CBatchObjects::CreateInstance()));
    batch->Initialize();
    batch->SetMeshInstance(instance);
    batch->SetShaderEffect(effect);
    // Covered pixels in the left and in the right half of the picture.
    auto halves = [&] {
        gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        gl->BeginScene();
        batch->Render();
        gl->EndScene();
        const std::vector<uint32_t> picture = ReadBackBuffer(*gl);
        std::pair<int, int> covered{0, 0};
        for (size_t i = 0; i < picture.size(); ++i)
            if (picture[i] != kBackground) ++(i % kPixelWidth < kPixelWidth / 2 ? covered.first : covered.second);
        return covered;
    };
    EXPECT_EQ(halves(), std::make_pair(0, 0)) << "an empty list draws nothing";
    for (float x : {-1.5f, 1.5f}) {
        CMatrix world = CMatrix::Identity();
        world.SetTranslation(CVector3(x, -0.5f, 6.0f));
        batch->AddInstance(world);
    }
    const auto [left, right] = halves();
    EXPECT_GT(left, 20);
    EXPECT_GT(right, 20) << "each instance takes its own world matrix";
    EXPECT_NEAR(left, right, left / 5 + 2);
}

}  // namespace
}  // namespace brisko::test
