// The built data set's level drawn on the software OpenGL device with its shipped effects and
// pictures: a word plate inside its plate over an untouched background, the pop's size at its
// start, its peak and its hold, a reviewed golden image of the held word; and a few frames of a
// level played by a posed player, its first wall growing as it comes and the top grade's word
// popping once the wall has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "LevelPlay.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "SampleAssets.h"
#include "brisko_wall_testing/ShippedArchive.h"
#include "SuccessTextGen.h"
#include "WordPlates.h"
#include "animation/AnimationKinds.h"
#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "animation/CSkeletalAnimationClip.h"
#include "sound/CSoundEngine.h"
#include "sound/SoundClasses.h"
#include "core/CObjectIdTable.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "decorations/CBatchBufferManager.h"
#include "decorations/DecorationClasses.h"
#include "scene/CCamera.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "walllevel/CSuccessTextManager.h"
#include "wallavatar/AvatarVisualClasses.h"
#include "wallscore/CPassedWallScoreVisualization.h"
#include "wallscore/CShortWallScoreVisualization.h"
#include "wallavatar/CVisualAvatarDepthMap.h"
#include "wallobjects/CBattleWall.h"
#include "wall/CAvatarManager.h"
#include "wall/CFlashManager.h"
#include "wallobjects/WallObjectHooks.h"
#include "wallobjects/WallObjects.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kViewWidth = 160;
constexpr uint32_t kViewHeight = 80;
constexpr uint32_t kBackground = 0xFF304050u;
// The plate's half extents on screen at scale 1, in pixels.
constexpr float kHalfWidth = 0.5f * kViewWidth * 0.6f * 0.5f * tools::kWordPlateWidth;
constexpr float kHalfHeight = 0.5f * kViewHeight * 1.2f * 0.5f * tools::kWordPlateHeight;

// Every shown node under `root`: its own drawing set-up, then the meshes, opaque then blended.
void DrawTree(CSceneNode* root) {
    std::vector<CSceneNode*> nodes;
    std::vector<CSceneNode*> open = {root};
    while (!open.empty()) {
        CSceneNode* node = open.back();
        open.pop_back();
        if (!node || node->IsHidden()) continue;
        nodes.push_back(node);
        for (int32_t i = node->GetChildCount() - 1; i >= 0; --i) open.push_back(node->GetChildAt(i));
    }
    for (CSceneNode* node : nodes) {
        EXPECT_EQ(node->Render(), kOk);
        if (auto* mesh = dynamic_cast<CMeshInstance*>(node)) mesh->PrepareRender();
    }
    for (CSceneNode* node : nodes) {
        if (dynamic_cast<CMeshInstance*>(node)) {
            EXPECT_EQ(node->Render(), kOk);
        }
    }
    for (CSceneNode* node : nodes) {
        if (dynamic_cast<CMeshInstance*>(node)) {
            EXPECT_EQ(node->RenderTransparent(), kOk);
        }
    }
}

class SuccessTextPixelTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterMeshLoadingClasses();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterSoundClasses();
        RegisterLevelClasses();
        RegisterAnimationChannelTypes();
        RegisterDecorationClasses();
        m_device = UseGlDevice(kViewWidth, kViewHeight);
        ASSERT_NE(m_device, nullptr);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_archive = std::make_unique<ShippedArchive>();
        ASSERT_TRUE(m_archive->Mounted());
    }
    void TearDown() override {
        m_archive.reset();
        if (m_renderer) m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    CFreeObject* Plate(const char* id) {
        EXPECT_NE(m_archive->Load("Levels\\Warmup.pkg"), nullptr);
        return dynamic_cast<CFreeObject*>(CObjectIdTable::Global().FindObject(id));
    }
    // The plate `time` seconds into its pop, drawn at the origin.
    std::vector<uint32_t> Draw(CFreeObject* plate, float time) {
        auto* pop = dynamic_cast<CAnimationController*>(plate->GetAnimationController());
        EXPECT_NE(pop, nullptr);
        if (pop) pop->Rewind();
        plate->Update(time);
        CMatrix projection;
        projection.SetScale(0.6f, 1.2f, 0.1f);
        projection.m[3][2] = 0.5f;
        EXPECT_NE(plate->GetMeshInstance(), nullptr);
        return DrawFrame(*m_device, *m_renderer, CMatrix::Identity(), projection, kBackground, [&] { DrawTree(plate); });
    }
    // Half the width and height of the drawn (not background) pixels around the centre.
    static std::pair<float, float> DrawnHalfExtents(const std::vector<uint32_t>& pixels) {
        int32_t left = kViewWidth, right = -1, top = kViewHeight, bottom = -1;
        for (uint32_t y = 0; y < kViewHeight; ++y)
            for (uint32_t x = 0; x < kViewWidth; ++x)
                if (pixels[y * kViewWidth + x] != kBackground) {
                    left = std::min<int32_t>(left, x), right = std::max<int32_t>(right, x);
                    top = std::min<int32_t>(top, y), bottom = std::max<int32_t>(bottom, y);
                }
        if (right < 0) return {0.0f, 0.0f};
        return {0.5f * static_cast<float>(right - left + 1), 0.5f * static_cast<float>(bottom - top + 1)};
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    std::unique_ptr<ShippedArchive> m_archive;
};

TEST_F(SuccessTextPixelTest, HeldWordInsideItsPlate) {
    CFreeObject* plate = Plate("ID_FREE_OBJECT_INCREDIBLE_LEFT");
    ASSERT_NE(plate, nullptr);
    const std::vector<uint32_t> pixels = Draw(plate, 0.6f);
    // The word fills most of the plate's width and stays inside it: the picture's transparent
    // margin leaves the background untouched.
    const auto [halfWidth, halfHeight] = DrawnHalfExtents(pixels);
    EXPECT_GT(halfWidth, 0.85f * kHalfWidth);
    EXPECT_LE(halfWidth, kHalfWidth);
    EXPECT_GT(halfHeight, 0.3f * kHalfHeight);
    EXPECT_LE(halfHeight, kHalfHeight);
    // Gold letters and their dark outline: pixels near each colour.
    int gold = 0, dark = 0;
    for (uint32_t p : pixels) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        if (r > 200 && g > 130 && b < 90) ++gold;
        if (r < 50 && g < 40 && b < 70) ++dark;
    }
    EXPECT_GT(gold, 300);
    EXPECT_GT(dark, 300);
    ExpectMatchesGolden(pixels, kViewWidth, kViewHeight, BRISKO_SUCCESS_TEXT_GOLDEN_DIR, "WordIncredible", 2, 0.01);
}

TEST_F(SuccessTextPixelTest, PopSpringsPastFullSizeFromNearlyNothing) {
    CFreeObject* plate = Plate("ID_FREE_OBJECT_NICE_RIGHT");
    ASSERT_NE(plate, nullptr);
    const float held = DrawnHalfExtents(Draw(plate, 0.6f)).first;
    ASSERT_GT(held, 0.0f);
    const struct {
        float time, scale;
    } cases[] = {{0.0f, 0.05f}, {0.12f, 1.25f}, {0.22f, 0.92f}, {1.2f, 0.02f}};
    for (const auto& c : cases)
        EXPECT_NEAR(DrawnHalfExtents(Draw(plate, c.time)).first, c.scale * held, 2.0f) << c.time;
}

class LevelFramePixelTest : public SuccessTextPixelTest, protected tools::LevelPlay {
protected:
    void SetUp() override {
        SuccessTextPixelTest::SetUp();
        BeginPlay();
    }
    void TearDown() override {
        EndPlay();
        SuccessTextPixelTest::TearDown();
    }
    // The level seen from the game camera's place.
    std::vector<uint32_t> DrawLevel(CLevel* level) { return DrawLevel(level->GetLevelNode()); }
    std::vector<uint32_t> DrawLevel(CSceneNode* root) {
        auto* camera = static_cast<CCamera*>(CCamera::CreateInstance());
        camera->SetPosition(CVector3(0.0f, 1.71f, -5.0f));
        camera->SetTarget(CVector3(0.0f, 1.71f, 5.0f));
        camera->SetFOV(0.785398f);
        camera->SetAspect(static_cast<float>(kViewWidth) / static_cast<float>(kViewHeight));
        camera->SetFarPlane(500.0f);
        camera->UpdateProjectionMatrix();
        const CMatrix view = camera->GetViewMatrix(), projection = camera->GetProjectionMatrix();
        camera->Uninitialize();
        return DrawFrame(*m_device, *m_renderer, view, projection, kBackground,
                         [&] { DrawTree(root); });
    }
    static int Count(const std::vector<uint32_t>& pixels, bool (*match)(int r, int g, int b)) {
        int n = 0;
        for (uint32_t p : pixels) n += match(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF) ? 1 : 0;
        return n;
    }
    static bool Near(uint32_t p, uint32_t q, int tolerance) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > tolerance) return false;
        return true;
    }
    static bool Gold(int r, int g, int b) { return r > 200 && g > 130 && b < 90; }
    static bool WallBlue(int r, int g, int b) { return b > 200 && g > 120 && r < 120; }
};

TEST_F(LevelFramePixelTest, FirstWallComesAndTheTopWordPops) {
    ASSERT_NE(m_archive->Load("WallObjects.pkg"), nullptr);
    ASSERT_NE(m_archive->Load("GemObjects.pkg"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Warmup"));
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    ASSERT_FALSE(level->GetWalls().empty());
    CWallBasedObject* first = level->GetWalls().front();
    CSuccessTextManager* texts = level->GetSuccessTextManager();
    ASSERT_NE(texts, nullptr);
    level->Update(0.0f);

    const float dt = 1.0f / 30.0f;
    const float wallTime = first->GetTrackTimePosition();
    // Frames drawn at these track times before the wall, and once its word has held a while.
    std::vector<int> wallPixels;
    int goldBefore = -1, goldAfter = -1;
    float scoredAt = -1.0f;
    for (int frame = 0; frame < 30 * 12; ++frame) {
        auto* wall = dynamic_cast<CWallObject*>(level->GetUpcomingWall());
        const std::vector<uint8_t>& mask =
            wall && wall->GetShape() ? MaskOf(wall->GetShape()->GetName()) : MaskOf("");
        avatar->UpdateFromMask(SMaskView{mask.data(), kWidth, kHeight});
        level->Update(dt);
        const float t = level->GetTimeCursor();
        if (scoredAt < 0.0f && first->GetScored()) scoredAt = t;
        for (float at : {wallTime - 2.0f, wallTime - 1.0f, wallTime - 0.4f})
            if (wallPixels.size() < 3 && t >= at && t < at + dt) {
                const std::vector<uint32_t> pixels = DrawLevel(level);
                wallPixels.push_back(Count(pixels, WallBlue));
                if (goldBefore < 0) goldBefore = Count(pixels, Gold);
            }
        if (scoredAt >= 0.0f && goldAfter < 0 && t >= scoredAt + texts->GetShowDelay() + 0.5f) {
            goldAfter = Count(DrawLevel(level), Gold);
            break;
        }
    }
    ASSERT_EQ(wallPixels.size(), 3u);
    EXPECT_GT(wallPixels[0], 50);
    EXPECT_GT(wallPixels[1], wallPixels[0]);
    EXPECT_GT(wallPixels[2], wallPixels[1]);
    EXPECT_EQ(goldBefore, 0);
    ASSERT_GE(scoredAt, 0.0f);
    EXPECT_EQ(texts->GetCurrentLeft(), texts->GetIncredibleLeft());
    EXPECT_GT(goldAfter, 25);

    level->Uninitialize();
    Finish();
}

// The versus level with the start-up list's wall and battle-wall packages builds without a
// warning: each battle wall's camera has its mesh and fly-in, its incoming wall the picture
// mesh with both effects; once a posed player's picture is taken the wall shows the red and
// blue halves in the scene.
std::vector<std::string> g_warnings;
TEST_F(LevelFramePixelTest, VersusLevelBuildsItsBattleWallsWithoutWarning) {
    g_warnings.clear();
    WarningHook = [](const char* text) { g_warnings.emplace_back(text); };
    ASSERT_NE(m_archive->Load("WallObjects.pkg"), nullptr);
    ASSERT_NE(m_archive->Load("GemObjects.pkg"), nullptr);
    ASSERT_NE(m_archive->Load("BattleWall.pkg"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Duel"));
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    level->SetId("ID_LEVEL");   // as the board scene names it: the battle walls read its time
    ASSERT_EQ(level->Initialize(), kOk);
    std::vector<CBattleWall*> battles;
    for (CWallBasedObject* wall : level->GetWalls())
        if (auto* battle = dynamic_cast<CBattleWall*>(wall)) battles.push_back(battle);
    ASSERT_EQ(battles.size(), 2u);
    for (CBattleWall* battle : battles) {
        CFreeObject* camera = battle->GetCameraObject();
        ASSERT_NE(camera, nullptr);
        EXPECT_NE(camera->GetMeshInstance(), nullptr);
        EXPECT_EQ(camera->GetParent(), level->GetLevelNode());
        CAnimationController* flyIn = battle->GetCameraController();
        ASSERT_NE(flyIn, nullptr);
        ASSERT_NE(flyIn->GetClip(), nullptr);
        EXPECT_FLOAT_EQ(flyIn->GetClip()->length, tools::kPhotoCameraFlyInLength);
        EXPECT_NE(std::find(flyIn->GetBoneMap().begin(), flyIn->GetBoneMap().end(), 1), flyIn->GetBoneMap().end())
            << "no bone of the camera follows the fly-in";
        CFreeObject* incoming = battle->GetWallAsset();
        ASSERT_NE(incoming, nullptr);
        ASSERT_NE(incoming->GetMeshInstance(), nullptr);
        CShaderGroup* group = incoming->GetMeshInstance()->GetShaderGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetShaderCount(), 2);
        auto* picture = dynamic_cast<CShaderEffect*>(group->GetShader(1));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->HasParameter("Texture"));
        EXPECT_EQ(battle->GetWallEffect(), group->GetShader(0));
        EXPECT_EQ(battle->GetWallShapeEffect(), picture);
        ASSERT_NE(battle->GetShaderGroup(), nullptr);
    }
    level->Update(0.0f);

    const float dt = 1.0f / 30.0f;
    CBattleWall* first = battles.front();
    int red = -1, blue = -1;
    bool cameraSeen = false;
    for (int frame = 0; frame < 30 * 30 && red < 0; ++frame) {
        auto* wall = dynamic_cast<CWallObject*>(level->GetUpcomingWall());
        const std::vector<uint8_t>& mask =
            wall && wall->GetShape() ? MaskOf(wall->GetShape()->GetName()) : MaskOf("Tee");
        avatar->UpdateFromMask(SMaskView{mask.data(), kWidth, kHeight});
        level->Update(dt);
        cameraSeen = cameraSeen || !first->GetCameraObject()->IsHidden();
        // Once risen, past the white flash it started (the flash whitens the battle wall too).
        if (first->GetPictureState() == 2 && level->GetFlashManager()->GetFlashMode() == FLASH_MODE_None) {
            const std::vector<uint32_t> pixels = DrawLevel(level);
            red = Count(pixels, [](int r, int g, int b) { return r > 200 && g < 130 && b < 130; });
            blue = Count(pixels, WallBlue);
        }
    }
    EXPECT_TRUE(cameraSeen);
    ASSERT_GE(red, 0) << "the first battle wall never rose";
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    level->Uninitialize();
    Finish();
    for (const std::string& text : g_warnings) ADD_FAILURE() << "warning: " << text;
}

// The two depth-map silhouettes load from the archive without a warning, one per side, each with
// its own silhouette effect, and the avatar manager takes them by their Ids.
TEST_F(LevelFramePixelTest, DepthMapSilhouettesLoadWithoutWarningOnePerSide) {
    RegisterAvatarVisualClasses();
    g_warnings.clear();
    WarningHook = [](const char* text) { g_warnings.emplace_back(text); };
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Duel"));
    ASSERT_NE(m_archive->Load("DepthMapAvatars.pkg"), nullptr);
    auto* left = dynamic_cast<CVisualAvatarDepthMap*>(CObjectIdTable::Global().FindObject("ID_VISUAL_AVATAR_DEPTH_MAP"));
    auto* right =
        dynamic_cast<CVisualAvatarDepthMap*>(CObjectIdTable::Global().FindObject("ID_VISUAL_AVATAR_TWO_DEPTH_MAP"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetAvatarSide(), AVATAR_SIDE_Left);
    EXPECT_EQ(right->GetAvatarSide(), AVATAR_SIDE_Right);
    for (CVisualAvatarDepthMap* visual : {left, right}) {
        auto* effect = dynamic_cast<CShaderEffect*>(visual->GetShaderEffectAvatar());
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->HasParameter("Texture"));
    }
    EXPECT_NE(left->GetShaderEffectAvatar(), right->GetShaderEffectAvatar());
    EXPECT_EQ(avatars->GetVisualAvatarDepthMapLeft(), left);
    EXPECT_EQ(avatars->GetVisualAvatarDepthMapRight(), right);
    Finish();
    for (const std::string& text : g_warnings) ADD_FAILURE() << "warning: " << text;
}

// Every default level with the start-up list's wall, gem, battle-wall, silhouette and decoration packages loads and
// builds without a warning with its score visuals in place, and its first seconds play without one.
TEST_F(LevelFramePixelTest, DefaultLevelsLoadAndBuildWithoutWarning) {
    RegisterAvatarVisualClasses();
    for (const char* name : {"Warmup", "Tempo", "Duel", "Tutorial"}) {
        SCOPED_TRACE(name);
        m_archive.reset();
        m_archive = std::make_unique<ShippedArchive>();
        g_warnings.clear();
        WarningHook = [](const char* text) { g_warnings.emplace_back(text); };
        for (const char* package :
             {"WallObjects.pkg", "GemObjects.pkg", "BattleWall.pkg", "DepthMapAvatars.pkg", "Decorations.pkg"})
            ASSERT_NE(m_archive->Load(package), nullptr) << package;
        ASSERT_NO_FATAL_FAILURE(Load(*m_archive, name));
        auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
        level->SetId("ID_LEVEL");
        ASSERT_EQ(level->Initialize(), kOk);
        EXPECT_FALSE(level->GetWalls().empty());
        // The score visuals under the level's scene: each passed-wall overlay over its side's
        // silhouette, the coming wall's preview; each with its effect.
        CObjectIdTable& ids = CObjectIdTable::Global();
        const struct {
            const char* visual;
            const char* silhouette;
        } passed[] = {{"ID_PASSED_WALL_SCORE_VISUAL_LEFT", "ID_VISUAL_AVATAR_DEPTH_MAP"},
                      {"ID_PASSED_WALL_SCORE_VISUAL_RIGHT", "ID_VISUAL_AVATAR_TWO_DEPTH_MAP"}};
        for (const auto& p : passed) {
            auto* visual = dynamic_cast<CPassedWallScoreVisualization*>(ids.FindObject(p.visual));
            ASSERT_NE(visual, nullptr) << p.visual;
            EXPECT_EQ(visual->GetParent(), level->GetLevelNode());
            EXPECT_EQ(visual->GetVisualAvatarDepthMap(), ids.FindObject(p.silhouette));
            ASSERT_NE(visual->GetShaderEffect(), nullptr);
            EXPECT_TRUE(visual->GetShaderEffect()->HasParameter("Texture"));
            EXPECT_TRUE(visual->GetShaderEffect()->HasParameter("Color"));
        }
        auto* preview = dynamic_cast<CShortWallScoreVisualization*>(ids.FindObject("ID_SHORT_WALL_SCORE_VISUAL"));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetParent(), level->GetLevelNode());
        ASSERT_NE(preview->GetShaderEffect(), nullptr);
        EXPECT_TRUE(preview->GetShaderEffect()->HasParameter("Texture"));
        level->Update(0.0f);
        for (int frame = 0; frame < 30 * 5; ++frame) level->Update(1.0f / 30.0f);
        level->Uninitialize();
        Finish();
        for (const std::string& text : g_warnings) ADD_FAILURE() << "warning: " << text;
    }
}

// A level started while the program's batch buffer manager lives (the game makes it at start-up,
// before any package) batches its decorations there without being handed the manager: containers
// under the level's node fill as the track comes by and leave with the level. From the game camera
// the batches stand beside the wall, and the level's paused flash darkens the wall and the batches.
TEST_F(LevelFramePixelTest, DefaultLevelBatchesItsDecorationsInTheProgramManager) {
    RegisterAvatarVisualClasses();
    CBatchBufferManager* manager = CBatchBufferManager::GetInstance();
    ASSERT_EQ(manager->Initialize(), kOk);
    for (const char* package :
         {"WallObjects.pkg", "GemObjects.pkg", "BattleWall.pkg", "DepthMapAvatars.pkg", "Decorations.pkg"})
        ASSERT_NE(m_archive->Load(package), nullptr) << package;
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Warmup"));
    ASSERT_NE(manager->GetBatchData(), nullptr);
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    level->SetId("ID_LEVEL");
    ASSERT_EQ(level->Initialize(), kOk);
    ASSERT_GT(manager->GetContainerCount(), 0);
    auto batched = [&] {
        size_t n = 0;
        for (int32_t i = 0; i < manager->GetContainerCount(); ++i)
            for (CBatchQueue& q : manager->GetContainerAt(i)->Queues()) n += q.live.size();
        return n;
    };
    for (int32_t i = 0; i < manager->GetContainerCount(); ++i)
        EXPECT_EQ(manager->GetContainerAt(i)->GetParent(), level->GetLevelNode()) << i;
    level->Update(0.0f);
    for (int frame = 0; frame < 30 * 5; ++frame) level->Update(1.0f / 30.0f);
    EXPECT_GT(batched(), 8u);
    // Batched decorations are not drawn a second time by their own mesh instances.
    for (int32_t i = 0; i < level->GetLevelNode()->GetChildCount(); ++i)
        EXPECT_NE(level->GetLevelNode()->GetChildAt(i)->GetClassName(), "CDecorationObject") << i;
    // Seen from the game camera, the batched decorations stand on both sides of the wall.
    const std::vector<uint32_t> shown = DrawLevel(level);
    int left = 0, right = 0, middle = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const uint32_t p = shown[i];
        if (p == kBackground || WallBlue(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF)) continue;
        ++(i % kViewWidth < kViewWidth * 2 / 5 ? left : i % kViewWidth >= kViewWidth * 3 / 5 ? right : middle);
    }
    EXPECT_GE(left, 3);
    EXPECT_GE(right, 3);
    // The pause boards' darkening (0.6 of black) through the level's flash manager over the level's
    // scene: the wall and the batches keep 0.4 of their colour.
    CFlashManager* flash = level->GetFlashManager();
    ASSERT_NE(flash, nullptr);
    flash->SetLevelScene(level->GetLevelNode());
    flash->SetPausedFlashIntensity(0.6f);
    flash->SetPausedFlashColor(CColor(0.0f, 0.0f, 0.0f, 1.0f));
    flash->StartFlash(FLASH_MODE_Paused, 0.0f, 0.0f, 0.0f);
    flash->Update(0.0f);
    const std::vector<uint32_t> paused = DrawLevel(level);
    int drawn = 0, darkened = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == kBackground) continue;
        ++drawn;
        uint32_t want = 0xFF000000u;
        for (int shift : {0, 8, 16}) want |= static_cast<uint32_t>((shown[i] >> shift & 0xFF) * 0.4f + 0.5f) << shift;
        darkened += Near(paused[i], want, 8) ? 1 : 0;
    }
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(darkened, drawn);
    flash->StartFlash(FLASH_MODE_None, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(DrawLevel(level), shown);
    level->Uninitialize();
    EXPECT_EQ(manager->GetContainerCount(), 0);
    manager->Uninitialize();
    EXPECT_EQ(CBatchBufferManager::Existing(), nullptr);
    Finish();
}

// The level holds the program's manager by a reference that clears itself: a manager gone before the
// level is no longer called, and the decorations that come into view later are drawn by their own
// mesh instances under the level's node.
TEST_F(LevelFramePixelTest, LevelOutlivingTheBatchManagerNoLongerBatches) {
    RegisterAvatarVisualClasses();
    CBatchBufferManager* manager = CBatchBufferManager::GetInstance();
    ASSERT_EQ(manager->Initialize(), kOk);
    for (const char* package :
         {"WallObjects.pkg", "GemObjects.pkg", "BattleWall.pkg", "DepthMapAvatars.pkg", "Decorations.pkg"})
        ASSERT_NE(m_archive->Load(package), nullptr) << package;
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Warmup"));
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    level->SetId("ID_LEVEL");
    ASSERT_EQ(level->Initialize(), kOk);
    EXPECT_EQ(level->Batches(), static_cast<ILevelBatchBuffers*>(manager));
    level->Update(0.0f);
    for (int frame = 0; frame < 30 * 3; ++frame) level->Update(1.0f / 30.0f);
    manager->ReleaseContainers();
    manager->Uninitialize();
    ASSERT_EQ(CBatchBufferManager::Existing(), nullptr);
    EXPECT_EQ(level->Batches(), nullptr);
    auto decorationsInScene = [&] {
        int n = 0;
        for (int32_t i = 0; i < level->GetLevelNode()->GetChildCount(); ++i)
            n += level->GetLevelNode()->GetChildAt(i)->GetClassName() == "CDecorationObject";
        return n;
    };
    for (int frame = 0; frame < 30 * 3; ++frame) level->Update(1.0f / 30.0f);
    EXPECT_GT(decorationsInScene(), 0);
    level->Uninitialize();
    Finish();
}

// The program's staging: the game makes its scene nodes in code, in this order, under the level
// board's node; packages hang their nodes under them by Id.
struct Staging {
    Staging() {
        root = NewNode("ID_LEVEL_BOARD_SCENE");
        for (const char* id : {"ID_FIRST_SCENE", "ID_LEVEL_SCENE", "ID_BACKGROUND_SCENE", "ID_PATH_NODE",
                               "ID_EFFECT_SCENE", "ID_AVATAR_SCENE", "ID_WALL_TRANSPARENT_SCENE",
                               "ID_TRANSPARENT_SCENE"})
            root->AddChild(NewNode(id));
    }
    ~Staging() {
        std::vector<CSceneNode*> all = {root};
        for (int32_t i = 0; i < root->GetChildCount(); ++i) all.push_back(root->GetChildAt(i));
        for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->Uninitialize();
    }
    static CSceneNode* NewNode(const char* id) {
        auto* node = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        node->Initialize();
        node->SetId(id);
        return node;
    }
    CSceneNode* Child(const char* id) const {
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChildAt(i)->GetId() == id) return root->GetChildAt(i);
        return nullptr;
    }
    CSceneNode* root = nullptr;
};

// Each theme's scenery: loading its package hangs the ground and the track under the game's path
// node and the sky under its background node, free objects with their meshes and shader groups,
// without a warning. From the game camera they fill the view (nothing of the clear colour is left),
// the track runs narrowing into the distance between the ground's sides, the sky stands above, and
// the two themes differ in colour.
TEST_F(LevelFramePixelTest, ThemeSceneryFillsTheViewWithGroundTrackAndSky) {
    Staging staging;
    CSceneNode* path = staging.Child("ID_PATH_NODE");
    CSceneNode* background = staging.Child("ID_BACKGROUND_SCENE");
    g_warnings.clear();
    WarningHook = [](const char* text) { g_warnings.emplace_back(text); };
    CObjectIdTable& ids = CObjectIdTable::Global();
    std::vector<uint32_t> skies;
    for (const std::string theme : {"Dawn", "Dusk"}) {
        SCOPED_TRACE(theme);
        ASSERT_NE(m_archive->Load("Scenery\\" + theme + ".pkg"), nullptr);
        std::string upper = theme;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::map<std::string, CFreeObject*> parts;
        for (const auto& [part, parent] : {std::pair{"GROUND", path}, std::pair{"TRACK", path},
                                           std::pair{"SKY", background}}) {
            CBaseClass* object = ids.FindObject("ID_SCENERY_" + upper + "_" + part);
            ASSERT_NE(object, nullptr) << part;
            EXPECT_EQ(object->GetClassName(), "CFreeObject") << part;
            auto* free = dynamic_cast<CFreeObject*>(object);
            ASSERT_NE(free, nullptr) << part;
            EXPECT_EQ(free->GetParent(), parent) << part;
            EXPECT_NE(free->GetMeshInstance(), nullptr) << part;
            EXPECT_NE(free->GetShaderGroup(), nullptr) << part;
            parts[part] = free;
        }
        const std::vector<uint32_t> all = DrawLevel(staging.root);
        EXPECT_EQ(std::count(all.begin(), all.end(), kBackground), 0) << "the scenery leaves holes";
        parts["TRACK"]->SetHidden(true);
        const std::vector<uint32_t> bare = DrawLevel(staging.root);
        parts["TRACK"]->SetHidden(false);
        // The track's pixels per row, from the bottom up to the horizon (the middle row).
        auto trackWidth = [&](uint32_t row) {
            int n = 0;
            for (uint32_t x = 0; x < kViewWidth; ++x) n += all[row * kViewWidth + x] != bare[row * kViewWidth + x];
            return n;
        };
        const int near = trackWidth(kViewHeight - 1), middle = trackWidth(kViewHeight * 3 / 4),
                  far = trackWidth(kViewHeight / 2 + 3);
        EXPECT_GT(near, middle);
        EXPECT_GT(middle, far);
        EXPECT_GT(far, 0);
        EXPECT_LT(near, static_cast<int>(kViewWidth)) << "the ground shows beside the track";
        // Beside the track the ground, above the horizon the sky, each its own colour.
        const uint32_t track = all[(kViewHeight - 1) * kViewWidth + kViewWidth / 2];
        const uint32_t ground = all[(kViewHeight - 1) * kViewWidth + 2];
        const uint32_t sky = all[2 * kViewWidth + kViewWidth / 2];
        EXPECT_FALSE(Near(track, ground, 24)) << std::hex << track << " " << ground;
        EXPECT_FALSE(Near(ground, sky, 24)) << std::hex << ground << " " << sky;
        EXPECT_FALSE(Near(track, sky, 24)) << std::hex << track << " " << sky;
        skies.push_back(sky);
        for (auto& [part, object] : parts) object->SetHidden(true);
    }
    ASSERT_EQ(skies.size(), 2u);
    EXPECT_FALSE(Near(skies[0], skies[1], 40)) << "the themes' skies look alike";
    for (const std::string& text : g_warnings) ADD_FAILURE() << "warning: " << text;
}

// Paused, the scenery mixes into the colour the flash manager publishes as "PausedFlashColor" by
// its "PausedFlash" value (the board's intensity and colour), and comes back when the flash ends.
TEST_F(LevelFramePixelTest, PausedSceneryMixesIntoThePublishedFlashColour) {
    Staging staging;
    ASSERT_NE(m_archive->Load("Scenery\\Dawn.pkg"), nullptr);
    auto* flash = static_cast<CFlashManager*>(CFlashManager::CreateInstance());
    ASSERT_EQ(flash->Initialize(), kOk);
    ASSERT_EQ(flash->GetPathNode(), staging.Child("ID_PATH_NODE"));
    ASSERT_EQ(flash->GetBackgroundScene(), staging.Child("ID_BACKGROUND_SCENE"));
    const std::vector<uint32_t> lit = DrawLevel(staging.root);
    const struct {
        float intensity;
        CColor colour;
    } cases[] = {{0.6f, CColor(0.0f, 0.0f, 0.0f, 1.0f)}, {0.5f, CColor(0.0f, 0.0f, 0.5f, 1.0f)},
                 {0.3f, CColor(1.0f, 1.0f, 1.0f, 1.0f)}, {0.0f, CColor(1.0f, 0.0f, 0.0f, 1.0f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        flash->SetPausedFlashIntensity(c.intensity);
        flash->SetPausedFlashColor(c.colour);
        flash->StartFlash(FLASH_MODE_Paused, 0.0f, 0.0f, 0.0f);
        flash->Update(0.0f);
        const std::vector<uint32_t> paused = DrawLevel(staging.root);
        ASSERT_EQ(paused.size(), lit.size());
        int off = 0;
        for (size_t i = 0; i < lit.size(); ++i) {
            const float target[3] = {c.colour.b, c.colour.g, c.colour.r};
            for (int k = 0; k < 3; ++k) {
                const float from = static_cast<float>(lit[i] >> (8 * k) & 0xFF);
                const float want = from + (255.0f * target[k] - from) * c.intensity;
                if (std::abs(static_cast<float>(paused[i] >> (8 * k) & 0xFF) - want) > 3.0f) {
                    if (off++ == 0) ADD_FAILURE() << "pixel " << i << std::hex << ": " << lit[i] << " -> " << paused[i];
                    break;
                }
            }
        }
        EXPECT_EQ(off, 0);
    }
    flash->StartFlash(FLASH_MODE_None, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(DrawLevel(staging.root), lit) << "the scenery stays paused after the flash ends";
    flash->Uninitialize();
}

// A player whose arms reach over the first wall, tracked through the webcam hooks: the silhouettes
// hang under the game's avatar node when their package loads; with the level's node staged after
// it (as the level board's scene does) the lit body stands before the coming wall, and once the
// wall has passed its mistakes redden the silhouette.
TEST_F(LevelFramePixelTest, SilhouetteStandsBeforeTheWallsUnderItsMistakes) {
    Staging staging;
    CSceneNode* avatarScene = staging.Child("ID_AVATAR_SCENE");
    ASSERT_NE(avatarScene, nullptr);
    ASSERT_NE(m_archive->Load("WallObjects.pkg"), nullptr);
    ASSERT_NE(m_archive->Load("GemObjects.pkg"), nullptr);
    ASSERT_NE(m_archive->Load("DepthMapAvatars.pkg"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Warmup"));
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const char* id : {"ID_VISUAL_AVATAR_DEPTH_MAP", "ID_VISUAL_AVATAR_TWO_DEPTH_MAP"}) {
        auto* silhouette = dynamic_cast<CSceneNode*>(ids.FindObject(id));
        ASSERT_NE(silhouette, nullptr) << id;
        EXPECT_EQ(silhouette->GetParent(), avatarScene) << id;
    }
    // One player, on both sides.
    avatars->SetPlayerTwo(nullptr);
    auto* overlay = dynamic_cast<CSceneNode*>(ids.FindObject("ID_PASSED_WALL_SCORE_VISUAL_LEFT"));
    ASSERT_NE(overlay, nullptr);
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    level->SetId("ID_LEVEL");
    ASSERT_EQ(level->Initialize(), kOk);
    ASSERT_EQ(level->GetLevelNode()->GetParent(), nullptr);
    staging.root->AddChild(level->GetLevelNode());
    ASSERT_FALSE(level->GetWalls().empty());
    CWallBasedObject* first = level->GetWalls().front();

    const std::vector<uint8_t>& arms = MaskOf("Tee");
    // Options with "DoAvatarRendering" on.
    struct AvatarRendering : CWallOptionsOff {
        bool Option(const std::string& name) const override { return name == "DoAvatarRendering"; }
    } options;
    SetGameOptions(&options);
    // A webcam tracker whose game mask shows the arms.
    struct ArmsTracker : CWebcamTrackerOff {
        const std::vector<uint8_t>* arms = nullptr;
        bool Exists() const override { return true; }
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            w = kWidth;
            h = kHeight;
            return arms->data();
        }
    } tracker;
    tracker.arms = &arms;
    SetWebcamTracker(&tracker);
    struct Restore {
        ~Restore() {
            ResetWallTracking();
        }
    } restore;
    auto draw = [&](bool silhouettes, bool mistakes) {
        avatarScene->SetHidden(!silhouettes);
        overlay->SetHidden(!mistakes);
        std::vector<uint32_t> pixels = DrawLevel(staging.root);
        avatarScene->SetHidden(false);
        overlay->SetHidden(false);
        return pixels;
    };

    const float dt = 1.0f / 30.0f;
    const float wallTime = first->GetTrackTimePosition();
    level->Update(0.0f);
    int before = -1, overWall = -1, reddened = -1;
    for (int frame = 0; frame < 30 * 20 && reddened < 0; ++frame) {
        avatars->Update(dt);
        level->Update(dt);
        const float t = level->GetTimeCursor();
        if (before < 0 && t >= wallTime - 0.15f) {
            // The coming wall behind the player: where the silhouette is drawn, the wall is not.
            const std::vector<uint32_t> with = draw(true, false), without = draw(false, false);
            // The silhouette's colour where nothing is behind it; where the wall is behind it, the same.
            std::map<uint32_t, int> alone;
            for (size_t i = 0; i < with.size(); ++i)
                if (with[i] != without[i] && without[i] == kBackground) ++alone[with[i]];
            ASSERT_FALSE(alone.empty()) << "the silhouette was not drawn";
            const uint32_t body = std::max_element(alone.begin(), alone.end(), [](auto& a, auto& b) {
                                      return a.second < b.second;
                                  })->first;
            before = overWall = 0;
            for (size_t i = 0; i < with.size(); ++i) {
                if (with[i] == without[i]) continue;
                ++before;
                const uint32_t p = without[i];
                if (WallBlue(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF)) {
                    EXPECT_TRUE(Near(with[i], body, 2)) << std::hex << with[i] << " over the wall, " << body << " alone";
                    ++overWall;
                }
            }
        }
        if (first->GetScored() && t >= wallTime + 0.75f) {
            // Past the wall: the mistakes' red lies over the drawn silhouette only.
            const std::vector<uint32_t> all = draw(true, true), plain = draw(true, false), bare = draw(false, false);
            reddened = 0;
            int outside = 0;
            for (size_t i = 0; i < all.size(); ++i) {
                if (!(int(all[i] >> 16 & 0xFF) > int(plain[i] >> 16 & 0xFF) + 20)) continue;
                if (plain[i] != bare[i]) ++reddened;
                else ++outside;
            }
            EXPECT_EQ(outside, 0);
        }
    }
    EXPECT_GT(before, 100) << "the silhouette was not drawn";
    EXPECT_GT(overWall, 20) << "the wall was drawn over the silhouette";
    EXPECT_GT(reddened, 20) << "no mistake was drawn over the silhouette";
    level->Uninitialize();
    Finish();
}

// The whole level in one run: every frame drawn on the software device, the music mixed through
// OpenAL Soft's loopback output before each frame, and a player posed as each coming wall: every
// wall graded in the top band for its points, the music within its tolerance of the track time
// once settled, and the level ending five seconds after its last wall.
TEST_F(LevelFramePixelTest, PosedPlayerWithMusicPlaysToTheEnd) {
    if (sound::OpenAlBackend().CheckOutput(sound::OutputType::Loopback) != sound::kOk)
        GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_loopback";
    tools::LoopbackForDevice loopback;
    sound::SetBackend(&loopback);
    struct Restore {
        ~Restore() { sound::SetBackend(nullptr); }
    } restore;
    GetLevelHooks().option = [](const char*, bool def) { return def; };
    auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    ASSERT_EQ(engine->Initialize(), kOk);
    ASSERT_NE(CSoundEngine::GetEngineSystem(), nullptr);
    ASSERT_NE(m_archive->Load("WallObjects.pkg"), nullptr);
    ASSERT_NE(m_archive->Load("GemObjects.pkg"), nullptr);
    ASSERT_NO_FATAL_FAILURE(Load(*m_archive, "Warmup"));
    auto* game = dynamic_cast<CGameData*>(CObjectIdTable::Global().FindObject("ID_GAME_DATA"));
    auto* data = dynamic_cast<CLevelData*>(CObjectIdTable::Global().FindObject("ID_LEVEL_DATA"));
    ASSERT_NE(game, nullptr);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(game->GetCompletionHighData(), nullptr);
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    ASSERT_NE(level->GetSoundLevel(), nullptr);
    ASSERT_NE(level->GetSoundLevel()->MusicSound(), nullptr);
    const auto& walls = level->GetWalls();
    ASSERT_GT(walls.size(), 4u);
    level->Update(0.0f);

    const float dt = 1.0f / 30.0f;
    const size_t perFrame = sound::kMixRate / 30;
    std::vector<float> chunk(2 * perFrame);
    std::map<CWallBasedObject*, float> fills;
    float worstDrift = 0.0f;
    double loud = 0.0;
    int frames = 0, drawn = 0;
    while (level->GetState() != LEVELS_STATE_ENDED && frames++ < 30 * 120) {
        ASSERT_EQ(CSoundEngine::GetEngineSystem()->Render(chunk.data(), static_cast<uint32_t>(perFrame)), sound::kOk);
        for (float v : chunk) loud = std::max(loud, static_cast<double>(std::fabs(v)));
        auto* wall = dynamic_cast<CWallObject*>(level->GetUpcomingWall());
        const std::vector<uint8_t>& mask =
            wall && wall->GetShape() ? MaskOf(wall->GetShape()->GetName()) : MaskOf("");
        avatar->UpdateFromMask(SMaskView{mask.data(), kWidth, kHeight});
        CWallBasedObject* before = level->GetLastScoredWall();
        level->Update(dt);
        if (level->GetLastScoredWall() != before) fills[level->GetLastScoredWall()] = level->GetLastFillScore();
        const float drift = level->GetMusicCursor() - (level->GetTimeCursor() - dt * level->GetSpeedFactor());
        if (level->GetTimeCursor() > 9.0f) worstDrift = std::max(worstDrift, std::fabs(drift));
        const std::vector<uint32_t> pixels = DrawLevel(level);
        drawn += Count(pixels, [](int r, int g, int b) { return r != 0x30 || g != 0x40 || b != 0x50; }) > 0 ? 1 : 0;
    }
    ASSERT_EQ(level->GetState(), LEVELS_STATE_ENDED);
    EXPECT_EQ(fills.size(), walls.size());
    for (CWallBasedObject* w : walls) {
        ASSERT_TRUE(fills.count(w)) << "wall at " << w->GetTrackTimePosition() << " was not scored";
        EXPECT_GT(fills[w], game->GetCompletionHigh()) << "wall at " << w->GetTrackTimePosition();
    }
    auto* score = dynamic_cast<CPlayerScore*>(avatars->GetLeftScore());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetWallsPoints(),
              game->GetCompletionHighData()->GetCompletionScore() * static_cast<int32_t>(walls.size()));
    EXPECT_LE(worstDrift, data->GetMusicOffsetTolerance());
    EXPECT_GT(loud, 0.01);
    EXPECT_GT(drawn, frames / 2);
    const float end = walls.back()->GetTrackTimePosition() + CLevel::kEndDelay;
    EXPECT_GE(level->GetTimeElapsed(), end);
    EXPECT_LT(level->GetTimeElapsed(), end + 2.0f * dt);

    level->Uninitialize();
    Finish();
    engine->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
