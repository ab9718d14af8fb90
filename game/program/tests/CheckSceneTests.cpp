// The camera-animation check scene on the data set's files, through the program's services.
#include <gtest/gtest.h>

#include "AssetServices.h"
#include "BuildPaths.h"
#include "ProgramClasses.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "SampleAssets.h"
#include "SceneServices.h"
#include "animation/AnimationKinds.h"
#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "shell/CMyCheckSceneGame.h"
#include "shell/CMyGame.h"
#include "shell/ShellServices.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "render/CAssetLoaderContext.h"
#include "render/CRenderer.h"
#include "scene/CSceneNode.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko::test {
namespace {

// Each test gets a fresh renderer and scene root. The game is left to StartGame, so that a test
// can load its package first or do without a game.
class CheckSceneTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterProgramClasses();
        InstallSceneServices();
        InstallAssetServices();
        RegisterAnimationChannelTypes();
        UseRecordingDevice();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_root = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        m_root->Initialize();
        CAssetLoaderContext::Get()->SetLogVerbosity(2);   // as the program runs: every load warning shows
    }
    // Takes things down in the reverse order of SetUp: the game goes before the scene root and the
    // renderer, and the base fixture comes last.
    void TearDown() override {
        // Null in the tests that only look at a package or at the asset services.
        if (m_game) m_game->Uninitialize();
        m_root->Uninitialize();
        CAssetLoaderContext::Get()->SetLogVerbosity(0);
        m_renderer->Uninitialize();
        // Pairs with the registration in SetUp, which runs again for the next test.
        UnregisterAnimationChannelTypes();
        RenderFixture::TearDown();
    }
    CMyCheckSceneGame* StartGame() {
        m_game = static_cast<CMyCheckSceneGame*>(CMyCheckSceneGame::CreateInstance());
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a pointer can't do.
        EXPECT_EQ(m_game->Initialize(), kOk);
        return m_game;
    }
    // The generator's key of a mesh-transform track as the local matrix the game sets.
    static CMatrix KeyMatrix(const CMeshFileReader& animation, size_t index) {
        // The index must lie within the track; the tests go up to key 2 for the teapot and key 5
        // for the camera.
        const AnimKey& k = animation.meshTransformKeys[index];
        AnimationKey key;
        // The quaternion goes in as x, y, z, w, with the scalar part last.
        key.rotation[0] = k.Rotation.x, key.rotation[1] = k.Rotation.y;
        key.rotation[2] = k.Rotation.z, key.rotation[3] = k.Rotation.w;
        key.translation = CVector3(k.Translation.x, k.Translation.y, k.Translation.z);
        key.scale = CVector3(k.Scale.x, k.Scale.y, k.Scale.z);
        return MatrixFromKey(key);
    }
    // Compares element by element with a tolerance of 1e-5, since the game's matrices come from
    // loaded and sampled keys and may differ by rounding. A failure names the moment and the row
    // and column.
    static void ExpectNear(const CMatrix& a, const CMatrix& b, const char* what) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
    }

    CRenderer* m_renderer = nullptr;
    CSceneNode* m_root = nullptr;
    CMyCheckSceneGame* m_game = nullptr;
};

TEST_F(CheckSceneTest, TeapotAndCameraFollowTheirTracks) {
    // Loaded before the game starts, because the game takes its teapot from the loaded package;
    // without it GetTeapot gives null, as the next test shows.
    CPackage* package =
        CPackageManager::Get()->LoadPackageFile(MakeFilename("Samples\\CheckExportMax\\CheckScene.pkg", kFolderData));
    ASSERT_NE(package, nullptr);
    // The message is evaluated only when the check fails, so Warnings()[0] is never read from an
    // empty list.
    EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
    CMyCheckSceneGame* game = StartGame();
    auto* teapot = dynamic_cast<CFreeObject*>(game->GetTeapot());
    ASSERT_NE(teapot, nullptr);
    ASSERT_NE(teapot->GetMeshInstance(), nullptr);
    EXPECT_NE(teapot->GetMeshInstance()->GetMesh(), nullptr);
    ASSERT_NE(game->GetCamera(), nullptr);
    // The teapot needs a parent here: the first update hangs the camera under that same parent,
    // which is checked below.
    m_root->AddChild(teapot);

    // The expected values come from the generator's own tracks, not from the package, so a mistake
    // in writing or loading the file shows up as a difference.
    const CMeshFileReader teapotTrack = tools::MakeCheckTeapotAnimation();
    const CMeshFileReader cameraTrack = tools::MakeCheckCameraAnimation();
    // The teapot's keys are half a second apart, so each 0.5 s step lands exactly on one: key 1
    // now, key 2 after the next step. No interpolated value has to be predicted.
    game->GameModeUpdate(0.5f);
    EXPECT_EQ(static_cast<CSceneNode*>(game->GetCamera())->GetParent(), m_root);   // beside the teapot
    ExpectNear(teapot->GetLocalMatrix(), KeyMatrix(teapotTrack, 1), "teapot at 0.5 s");
    game->GameModeUpdate(0.5f);
    ExpectNear(teapot->GetLocalMatrix(), KeyMatrix(teapotTrack, 2), "teapot at 1 s");
    auto* camera = static_cast<CSceneFrame*>(game->GetCamera());
    // The camera's keys are a whole second apart: key 1 at 1 s, key 5 at 5 s.
    ExpectNear(camera->GetLocalMatrix(), KeyMatrix(cameraTrack, 1), "camera at 1 s");
    // Both loop: the teapot's 4 s and the camera's 6 s.
    for (int i = 0; i < 8; ++i) game->GameModeUpdate(0.5f);
    // Eight more steps of 0.5 s add 4 s to the 1 s already played. For the teapot 5 s is one loop
    // of 4 s plus 1 s, which is key 2 again; the camera is still within its first 6 s.
    ExpectNear(teapot->GetLocalMatrix(), KeyMatrix(teapotTrack, 2), "teapot at 5 s");
    ExpectNear(camera->GetLocalMatrix(), KeyMatrix(cameraTrack, 5), "camera at 5 s");
    CPackageManager::Get()->UnloadPackageAt(CPackageManager::Get()->IndexOfPackage(package));
}

// No package is loaded, so the game starts without a teapot. An update must then leave the camera
// without a parent and its matrix as it was.
TEST_F(CheckSceneTest, WithoutTheTeapotNothingMoves) {
    CMyCheckSceneGame* game = StartGame();
    EXPECT_EQ(game->GetTeapot(), nullptr);
    auto* camera = static_cast<CSceneFrame*>(game->GetCamera());
    ASSERT_NE(camera, nullptr);
    // A copy, so that the update can't change what it is compared with.
    const CMatrix before = camera->GetLocalMatrix();
    game->GameModeUpdate(0.5f);
    EXPECT_EQ(camera->GetParent(), nullptr);
    // Exact equality, without a tolerance: the matrix must not be written with even a slightly
    // different value.
    EXPECT_TRUE(camera->GetLocalMatrix() == before);
}

// The sample game's package: a skinned figure walking in a loop.
TEST_F(CheckSceneTest, SamplePackageHoldsAWalkingFigure) {
    CPackage* package = CPackageManager::Get()->LoadPackageFile(MakeFilename(
        std::string(BRISKO_SOURCE_DATA_DIR) + "Samples/Scene/Sample.pkg", kFolderAbsolute));
    ASSERT_NE(package, nullptr);
    EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
    CFreeObject* hero = nullptr;
    // Walks all objects without stopping, so with several free objects the last one would be
    // taken.
    for (int32_t i = 0; i < package->GetObjectCount(); ++i)
        if (auto* f = dynamic_cast<CFreeObject*>(package->GetObjectAt(i))) hero = f;
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->IsUpdated());
    ASSERT_NE(hero->GetMeshInstance(), nullptr);
    // Fatal on a mismatch, because bone 3 is read by index below.
    ASSERT_EQ(hero->GetMeshInstance()->GetBoneNodes().size(), 7u);
    auto* controller = dynamic_cast<CAnimationController*>(hero->GetAnimationController());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->GetClip(), nullptr);
    EXPECT_TRUE(controller->GetLoopAnimation());
    CSceneFrame* leg = hero->GetMeshInstance()->GetBoneNodes()[3];
    // The clip lasts one second. The updates bring it to 0.25 s, then 1.25 s, which loops back to
    // 0.25 s, and then 1.5 s, which is 0.5 s into the loop, where the leg must stand differently.
    hero->Update(0.25f);
    // Copied, since the later updates move the leg.
    const CMatrix stride = leg->GetLocalMatrix();
    hero->Update(1.0f);   // one loop later: the same stride
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(leg->GetLocalMatrix().m[r][c], stride.m[r][c], 1e-5f);
    hero->Update(0.25f);
    EXPECT_FALSE(leg->GetLocalMatrix() == stride);
    CPackageManager::Get()->UnloadPackageAt(CPackageManager::Get()->IndexOfPackage(package));
}

// What the sample game loads through the asset services: the figure and two walks.
TEST_F(CheckSceneTest, AssetServicesLoadTheSampleFigure) {
    IAssetServices* assets = GetShellServices().assets;
    ASSERT_NE(assets, nullptr);
    CBaseClass* hero = assets->LoadMeshInstance(CMyGame::kHeroMesh, CMyGame::kHeroScale);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
    // Seven bones have the indices 0 to 6; index 7, one past the end, must give null.
    EXPECT_NE(assets->GetBone(hero, 6), nullptr);
    EXPECT_EQ(assets->GetBone(hero, 7), nullptr);
    IAnimationClip* walk = assets->LoadAnimationClip(CMyGame::kHeroWalk, CMyGame::kHeroScale);
    // The same file loaded twice must give two clips with a time of their own: advancing the first
    // below leaves this one at its start. Only the scale differs.
    IAnimationClip* other = assets->LoadAnimationClip(CMyGame::kHeroWalk, 1.0f);
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(walk->GetChannelCount(), 8);   // the mesh transform and seven bones
    walk->SetLooping(true);
    walk->Advance(1.25f);
    // 1.25 s in the looping one-second clip is 0.25 s. The figure moves -1.2 along z per second,
    // so it stands at -0.3 times the scale the clip was loaded with.
    EXPECT_NEAR(walk->GetKey(0).translation.z, -1.2f * 0.25f * CMyGame::kHeroScale, 1e-5f);
    // A weight of 1 takes the other clip's key entirely, so the first clip's offset must not show
    // in the result.
    EXPECT_NEAR(walk->Interpolate(0, *other, 1.0f).translation.z, 0.0f, 1e-6f);   // the other is at its start
    EXPECT_EQ(assets->LoadAnimationClip("Samples\\Missing.ANM", 1.0f), nullptr);
    // Clips go back through the services that loaded them, while the figure is ended by its own
    // Uninitialize.
    assets->DeleteAnimationClip(walk);
    assets->DeleteAnimationClip(other);
    hero->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
