// The data set's gem effects on the devices: gems drawn by their batch rows through the batch
// effect look like the same gems drawn by their own mesh instances on the software OpenGL device;
// on the recording device all pickups cost at most six draws and the debris pool one draw with one
// matrix-array upload.
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "brisko_render_testing/CountingEffect.h"
#include "MeshShapes.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoading.h"
#include "meshloading/MeshLoadingClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CPlatformShaderEffect.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "wallgems/CPhysicalObjectsManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CPickupObject.h"
#include "wallgems/GemObjectClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kBackground = 0xFF203040u;
constexpr uint32_t kWidth = 160, kHeight = 120;

// Read as binary so the bytes arrive unchanged. A file that can't be opened gives an empty string
// here, so the failure shows up later, where the text is used.
std::string SourceText(const std::string& relative) {
    std::ifstream in(std::string(BRISKO_SOURCE_DATA_DIR) + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shared base for the picture and the cost tests. It has no SetUp of its own: a derived fixture
// calls Start from its SetUp and picks the device there.
class GemDrawTest : public RenderFixture {
protected:
    // A failed ASSERT leaves Start early and keeps the test body from running, but TearDown still
    // runs, so members may be null by then.
    void Start(bool gl) {
        RenderFixture::SetUp();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterLevelClasses();
        RegisterGemObjectClasses();
        if (gl) {
            device = UseGlDevice(kWidth, kHeight);
            ASSERT_NE(device, nullptr);
        } else {
            // The same device under two types: recording gives access to the call counts, device
            // serves the shared drawing code. On the OpenGL path recording stays null.
            recording = UseRecordingDevice();
            device = recording;
        }
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        CMatrix projection;
        projection.SetProjection(1.0f, 0.5f, 50.0f);
        renderer->SetViewMatrix(CMatrix::Identity());
        renderer->SetProjectionMatrix(projection);
        // The data set's effects, linked by the Ids the managers name.
        batchAsset = Asset("Common/Shaders/Gems/VertexColorBatch.fx");
        batchAsset->SetId("ID_SHADER_ASSET_VERTEX_COLOR_BATCH_RENDER");
        // Gets no Id, unlike the batch asset: the debris test hands it to its manager directly.
        debrisAsset = Asset("Common/Shaders/Gems/PhysicsBatch.fx");
        // This effect and its group serve the gems' own mesh instances, which give the reference
        // picture for the batch.
        auto* gemEffect = Own(static_cast<CShaderEffect*>(CShaderEffect::CreateInstance()));
        gemEffect->StoreShaderEffectAsset(Asset("Common/Shaders/Gems/VertexColor.fx"));
        ASSERT_EQ(gemEffect->Initialize(), kOk);
        gemGroup = Own(static_cast<CShaderGroup*>(CShaderGroup::CreateInstance()));
        gemGroup->Initialize();
        gemGroup->AddShader(gemEffect);
        CMeshFileReader reader = tools::MakeGem();
        gemMesh = BuildMesh(reader, "Gem.3DO", nullptr, CVector3(1), false);
        ASSERT_NE(gemMesh, nullptr);
        owned.push_back(gemMesh);
        owned.push_back(gemMesh->GetVertexDeclaration());
    }
    void TearDown() override {
        // Newest first, so managers and gems end before the mesh, group and assets that Start made
        // for them. The renderer goes after all of these.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) (*it)->Uninitialize();
        owned.clear();
        if (renderer) renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    template <typename T>
    T* Own(T* o) {
        owned.push_back(o);
        return o;
    }
    CShaderEffectAsset* Asset(const std::string& relative) {
        // The source file is first written out under the same relative name, then the asset is
        // pointed at that copy. Both must happen before Initialize, whose result is checked here.
        WriteFile(relative, SourceText(relative));
        auto* a = Own(static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance()));
        a->StoreAssetFilename(Name(relative));
        EXPECT_EQ(a->Initialize(), kOk) << relative;
        return a;
    }
    // A gem with its own mesh instance at a place in front of the camera.
    CPickupObject* Gem(const CVector3& at, float angle) {
        // The pickup goes into owned but the instance does not; it is attached to the pickup as
        // its child.
        auto* p = Own(static_cast<CPickupObject*>(CPickupObject::CreateInstance()));
        p->Initialize();
        auto* instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        instance->SetMesh(gemMesh);
        instance->Initialize();
        instance->SetShaderGroup(gemGroup);
        p->SetMeshInstance(instance);
        p->AddChild(instance);
        CMatrix m;
        m.SetRotationY(angle);
        m.SetTranslation(at);
        p->SetLocalMatrix(m);
        p->SetTrackPosition(at.z);
        return p;
    }
    std::vector<uint32_t> Draw(const std::function<void()>& draw) {
        // Both pictures start from the same colour and a depth of 1, so nothing of the earlier
        // draw is left in the later one. The background colour is also what the comparison uses to
        // tell covered pixels from empty ones.
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->BeginScene();
        draw();
        device->EndScene();
        return ReadBackBuffer(*device);
    }

    gfx::Device* device = nullptr;
    gfx::RecordingDevice* recording = nullptr;
    CRenderer* renderer = nullptr;
    CShaderEffectAsset *batchAsset = nullptr, *debrisAsset = nullptr;
    CShaderGroup* gemGroup = nullptr;
    CMesh* gemMesh = nullptr;
    std::vector<CBaseClass*> owned;
};

class GemPixelTest : public GemDrawTest {
protected:
    void SetUp() override { Start(true); }
};

TEST_F(GemPixelTest, BatchRowGemsLookLikeTheirOwnMeshInstances) {
    auto* manager = Own(static_cast<CPickupManager*>(CPickupManager::CreateInstance()));
    ASSERT_EQ(manager->Initialize(), kOk);
    ASSERT_NE(manager->GetBatchEffect(), nullptr);
    // 30 gems: a full first row and two in the second, turned and spread over the view.
    std::vector<CPickupObject*> gems;
    // Six columns by five rows, each gem a little deeper and turned further than the last. Gem 29
    // has column 5 and row 4, so x = 7.0 - 3.5 = 3.5, y = 4.4 - 2.2 = 2.2 and z = 6 + 2.9 = 8.9.
    for (int32_t i = 0; i < 30; ++i) {
        const float x = static_cast<float>(i % 6) * 1.4f - 3.5f, y = static_cast<float>(i / 6) * 1.1f - 2.2f;
        gems.push_back(Gem(CVector3(x, y, 6.0f + 0.1f * static_cast<float>(i)), 0.3f * static_cast<float>(i)));
    }
    // The reference picture. No scene walk runs here, so the world transforms are brought up to
    // date by hand, the gem's before that of its child instance.
    const std::vector<uint32_t> own = Draw([&] {
        for (CPickupObject* g : gems) {
            g->UpdateWorldTransform();
            g->GetMeshInstance()->UpdateWorldTransform();
            g->GetMeshInstance()->Render();
        }
    });
    for (CPickupObject* g : gems) ASSERT_TRUE(manager->AddPickupToBatch(g));
    // Row 0 takes 28 gems and the other two go to row 1, so the batched picture covers both a full
    // and a partly filled row.
    EXPECT_EQ(manager->GetCurrentRow(), 1);
    const std::vector<uint32_t> batched = Draw([&] { manager->Render(); });
    ASSERT_EQ(own.size(), batched.size());
    const PictureDifference d = ComparePictures(own, batched, kBackground, 8);
    // Without this check two empty pictures would pass as equal. At 160 x 120 = 19200 pixels, more
    // than 1920 must be covered and at most 192 may differ.
    EXPECT_GT(d.covered, own.size() / 10);   // the gems are in view
    EXPECT_LE(d.off, own.size() / 100) << d.off << " of " << own.size() << " pixels differ";
}

class GemDrawCostTest : public GemDrawTest {
protected:
    void SetUp() override {
        // Set before Start, because Start already initialises an effect; a filter set later would
        // come too late for it.
        CPlatformShaderEffect::SetEffectFilter(&CountingEffect::Wrap);
        Start(false);
    }
    void TearDown() override {
        GemDrawTest::TearDown();
        // The filter is static and would carry over into later tests. It is removed once the base
        // has ended the effects.
        CPlatformShaderEffect::SetEffectFilter(nullptr);
    }
};

TEST_F(GemDrawCostTest, AllPickupsInSixDrawsAndTheDebrisPoolInOne) {
    auto* manager = Own(static_cast<CPickupManager*>(CPickupManager::CreateInstance()));
    ASSERT_EQ(manager->Initialize(), kOk);
    // 168 = 6 x 28 fills the whole ring, the costliest case for the pickups.
    for (int32_t i = 0; i < 168; ++i)
        ASSERT_TRUE(manager->AddPickupToBatch(Gem(CVector3(0.0f, 0.0f, 5.0f + static_cast<float>(i)), 0.0f)));
    // Cleared after the setup, so the counts below belong to a single Render call.
    CountingEffect::Counts().clear();
    recording->ClearCalls();
    manager->Render();
    EXPECT_LE(recording->CountOf("DrawIndexedPrimitive"), 6u);
    EXPECT_EQ(recording->CountOf("DrawIndexedPrimitive"), 6u);   // every row holds gems
    EXPECT_EQ(CountingEffect::Count("SetMatrixArray"), 6);

    // The debris pool: the data set's brick copied once per piece, one draw, one table upload.
    const std::string brickFile = "Common/Objects/Effects/Brick.3DO";
    WriteFile(brickFile, SourceText(brickFile));
    auto* brick = Own(static_cast<CMeshAsset*>(CMeshAsset::CreateInstance()));
    brick->Initialize();
    // The file must already be written, since the mesh is expected as soon as the name is set.
    brick->SetAssetFilename(Name(brickFile));
    ASSERT_NE(brick->GetMesh(), nullptr);
    auto* debris = Own(static_cast<CPhysicalObjectsManager*>(CPhysicalObjectsManager::CreateInstance()));
    // The shader asset is given before Initialize and the brick after it; the batch mesh is
    // expected once both are in place.
    debris->SetBatchShaderAsset(debrisAsset);
    ASSERT_EQ(debris->Initialize(), kOk);
    debris->SetMeshAsset(brick);
    ASSERT_NE(debris->GetBatchMesh(), nullptr);
    // Spawned before the counters are cleared, so that work stays out of the counts for the one
    // draw and the one matrix upload.
    debris->SpawnBricks(true);
    CountingEffect::Counts().clear();
    recording->ClearCalls();
    debris->Render();
    EXPECT_EQ(recording->CountOf("DrawIndexedPrimitive"), 1u);
    EXPECT_EQ(CountingEffect::Count("SetMatrixArray"), 1);
}

}  // namespace
}  // namespace brisko::test
