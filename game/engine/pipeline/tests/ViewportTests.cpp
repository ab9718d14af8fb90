// The viewport: its three render paths and their options, statistics, sizes, sub-rectangles,
// projection to the screen, grid extents and the current-viewport stack, on the recording device.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "app/CApplicationSettings.h"
#include "shell/CGame.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineTarget.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "scene/CCamera.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/SceneClasses.h"
#include "scene/ViewportSources.h"
#include "meshloading/MeshLoadingClasses.h"
#include "sceneobjects/RenderMeshClasses.h"

namespace brisko::test {
namespace {

// A game that records the custom actions and overlays it is asked for, and which viewport was
// current at each; it can render a nested viewport from its overlay.
class RecordingGame : public CGame {
public:
    // Each call becomes one string of the form "code:name", so action code 11 with the name
    // RenderHud is stored as "11:RenderHud". The effect argument is not recorded.
    void OnRenderPipelineAction(int32_t code, const std::string& name, CShaderEffect*) override {
        actions.push_back(std::to_string(code) + ":" + name);
        current.push_back(CViewport::GetCurrent());
    }
    void RenderOverlay() override {
        ++overlays;
        current.push_back(CViewport::GetCurrent());
        // The current viewport is recorded a second time after the nested render returns. If the
        // inner viewport failed to restore the outer one, that second entry would differ from the
        // first.
        if (nested) {
            nested->Render();
            current.push_back(CViewport::GetCurrent());
        }
    }
    // Starts the game through the base class. Tests that expect RenderOverlay to be called must do
    // this first, because a game that is set but not started gets no overlay call.
    void Run() { CGame::Start(); }
    std::vector<std::string> actions;
    // Gets one entry per custom action and one per overlay, plus one more after each nested
    // render, so tests compare its exact length as well as its pointers.
    std::vector<CViewport*> current;
    int overlays = 0;
    // Not owned. It must stay initialised for as long as this game's overlay can run.
    CViewport* nested = nullptr;
};

// Gives each test a renderer, a settings object and one initialised 64 by 64 viewport on the
// recording device. Engine objects come from CreateInstance and are given up with Uninitialize,
// while the games are plain C++ objects held by unique_ptr.
class ViewportTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        m_device = UseRecordingDevice();
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
        m_settings->Initialize();
        CFilename::SetDataDirectory(m_dir);   // the settings name their own data folder
        // The starting state is one ordinary frame per Render: drawing on, no repetition, no
        // forced clear. Tests change these values later through SetOption.
        m_settings->RegisterOption("DoRendering", true);
        m_settings->RegisterOption("DoMultipleRendering", false);
        m_settings->RegisterOption("DoForcedClear", false);
        // The source is static and so shared by all viewports. TearDown has to reset it before the
        // settings object goes away.
        CViewport::SetSettingsSource(m_settings);
        InstallRenderPipelineHooks();
        m_viewport = NewViewport();
    }
    void TearDown() override {
        // Viewports go first, while the games, scene graphs and pipelines they may refer to still
        // exist. The games are fixture members and are destroyed only after TearDown has returned.
        for (CViewport* v : m_viewports) v->Uninitialize();
        for (CBaseClass* o : m_owned) o->Uninitialize();
        CViewport::SetSettingsSource(nullptr);
        m_settings->Uninitialize();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    CViewport* NewViewport() {
        auto* v = static_cast<CViewport*>(CViewport::CreateInstance());
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot
        // be used in a function that returns a pointer.
        EXPECT_EQ(v->Initialize(), kOk);
        v->SetSize(64, 64);
        m_viewports.push_back(v);
        return v;
    }
    RecordingGame* NewGame() {
        m_games.push_back(std::make_unique<RecordingGame>());
        // The cast is valid because the element was added just above. The list itself holds CGame
        // pointers, since one test also stores a different game class in it.
        return static_cast<RecordingGame*>(m_games.back().get());
    }
    size_t CountCalls(const std::string& prefix) const {
        size_t n = 0;
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test whose bool result is added as 0 or 1. Passing "Clear(" with the parenthesis keeps
        // out calls whose names merely begin with Clear.
        for (const std::string& c : m_device->Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    void SetOption(const char* name, bool on) {
        // Registering a name that already exists is how a test changes its value; the rendering
        // option tests depend on the new value taking effect at the next Render.
        m_settings->RegisterOption(name, on);
    }

    gfx::RecordingDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CApplicationSettings* m_settings = nullptr;
    CViewport* m_viewport = nullptr;
    std::vector<CViewport*> m_viewports;
    // Uninitialised by TearDown in the order they were added, after all viewports. Anything a test
    // creates and does not push here must be uninitialised by the test.
    std::vector<CBaseClass*> m_owned;
    std::vector<std::unique_ptr<CGame>> m_games;
};

TEST_F(ViewportTest, InitializeMakesTheOwnedObjects) {
    ASSERT_NE(m_viewport->GetCamera(), nullptr);
    CSceneLight* light = m_viewport->GetDefaultLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetName(), "ViewportDefaultLight");
    EXPECT_EQ(light->GetType(), LIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(light->GetDiffuseColor().r, 0.82f);
    ASSERT_NE(m_viewport->GetDefaultLightingContext(), nullptr);
    // The whole list is compared, so the context must hold the default light and no other.
    EXPECT_EQ(m_viewport->GetDefaultLightingContext()->GetLights(), std::vector<CSceneLight*>{light});
    ASSERT_NE(m_viewport->GetPipelineViewport(), nullptr);
    EXPECT_NE(m_viewport->GetFrameRateFont(), nullptr);
    EXPECT_NE(m_viewport->GetStatisticsFont(), nullptr);
    // Creating and initialising a viewport does not make it current; that happens only while it
    // renders.
    EXPECT_EQ(CViewport::GetCurrent(), nullptr);
}

// The default path clears three times (scene, HUD viewports, 2D frames); the minimal path once.
TEST_F(ViewportTest, PathsFollowThePipelineSettingOnlyWithAnOwnerGame) {
    // The first two rows set a pipeline on the renderer but give no owner game, and still expect
    // the three clears of the default path. The same Minimal setting gives one clear once a game
    // is present.
    struct Case {
        bool ownerGame;
        ERenderPipeline pipeline;
        size_t clears;
    } cases[] = {
        {false, RENDER_PIPELINE_Flexible, 3}, {false, RENDER_PIPELINE_Minimal, 3}, {true, RENDER_PIPELINE_Default, 3},
        {true, RENDER_PIPELINE_Minimal, 1},   {true, RENDER_PIPELINE_None, 0},
    };
    for (const Case& c : cases) {
        // The trace number packs both inputs: the last digit is 1 with an owner game and 0
        // without, and the digits before it are the pipeline value.
        SCOPED_TRACE(static_cast<int>(c.pipeline) * 10 + c.ownerGame);
        m_viewport->SetOwnerGame(c.ownerGame ? NewGame() : nullptr);
        m_renderer->SetPipeline(c.pipeline);
        // The device log grows across frames, so it is emptied here to count the clears of this
        // one Render.
        m_device->ClearCalls();
        EXPECT_EQ(m_viewport->Render(), kOk);
        EXPECT_EQ(CountCalls("Clear("), c.clears);
    }
}

TEST_F(ViewportTest, RenderingOptions) {
    int statistics = 0;
    // The hook holds a reference to a local counter, so the viewport must not draw statistics once
    // the test body has ended.
    m_viewport->SetUserMessageHook([&](CFont*, const CIntRect&, int32_t) { ++statistics; });
    m_renderer->SetShowUserDefineMessage(true);
    m_device->ClearCalls();
    m_viewport->Render();
    EXPECT_EQ(CountCalls("Clear("), 3u);
    EXPECT_EQ(statistics, 1);

    SetOption("DoMultipleRendering", true);
    m_device->ClearCalls();
    m_viewport->Render();
    // One default frame clears 3 times, so 48 clears mean the scene was drawn 16 times within a
    // single Render call.
    EXPECT_EQ(CountCalls("Clear("), 48u);
    EXPECT_EQ(statistics, 2);   // the statistics once

    // DoMultipleRendering is still on here, which shows that switching DoRendering off wins over
    // it and also suppresses the statistics.
    SetOption("DoRendering", false);
    m_device->ClearCalls();
    m_viewport->Render();
    EXPECT_EQ(CountCalls("Clear("), 0u);
    EXPECT_EQ(statistics, 2);
}

TEST_F(ViewportTest, MinimalPathClearsOnlyWhenForcedWhenAsked) {
    m_viewport->SetOwnerGame(NewGame());
    m_renderer->SetPipeline(RENDER_PIPELINE_Minimal);
    m_viewport->SetClearOnlyWhenForced(true);
    m_device->ClearCalls();
    m_viewport->Render();
    EXPECT_EQ(CountCalls("Clear("), 0u);
    SetOption("DoForcedClear", true);
    m_viewport->Render();
    // The log was not emptied between the two renders. The first added no clear, so the total of 1
    // belongs to the forced one.
    EXPECT_EQ(CountCalls("Clear("), 1u);
}

TEST_F(ViewportTest, BackgroundAndOverlayWhileTheGameRuns) {
    RecordingGame* game = NewGame();
    m_viewport->SetOwnerGame(game);
    m_renderer->SetPipeline(RENDER_PIPELINE_Default);
    m_viewport->Render();
    // With a game that has not been started, the background is mid grey and the overlay is
    // skipped. After Run the same viewport turns black and calls the overlay once per Render.
    EXPECT_FLOAT_EQ(m_viewport->GetBackgroundColor().r, 0.5f);
    EXPECT_EQ(game->overlays, 0);
    game->Run();
    m_viewport->Render();
    EXPECT_FLOAT_EQ(m_viewport->GetBackgroundColor().r, 0.0f);
    EXPECT_EQ(game->overlays, 1);
}

TEST_F(ViewportTest, StatisticsOffsetReachesTheUserHook) {
    std::vector<int32_t> offsets;
    m_viewport->SetUserMessageHook([&](CFont*, const CIntRect&, int32_t y) { offsets.push_back(y); });
    m_renderer->SetShowUserDefineMessage(true);
    m_renderer->SetShowSceneStatistics(true);
    // The hook receives the returned offset plus 30: 180 gives 210, and 30 gives 60. Scene
    // statistics account for the 150 between the two results.
    EXPECT_EQ(m_viewport->DrawStatistics(), 180);
    m_renderer->SetShowSceneStatistics(false);
    EXPECT_EQ(m_viewport->DrawStatistics(), 30);
    EXPECT_EQ(offsets, (std::vector<int32_t>{210, 60}));
}

TEST_F(ViewportTest, SetSizeMovesTheRectangleAndTheAspect) {
    // Only the left and top values matter here. SetSize keeps that corner and derives the others:
    // 10 + 640 = 650 and 20 + 480 = 500.
    m_viewport->PixelRect() = CIntRect(10, 20, 0, 0);
    m_viewport->SetSize(640, 480);
    EXPECT_EQ(m_viewport->PixelRect(), CIntRect(10, 20, 650, 500));
    EXPECT_FLOAT_EQ(m_viewport->GetCamera()->GetAspect(), 1.3333334f);
    // The pipeline viewport must follow the new size too, because render targets without a fixed
    // size are made to match it.
    EXPECT_EQ(m_viewport->GetPipelineViewport()->GetWidth(), 640);
    EXPECT_EQ(m_viewport->GetPipelineViewport()->GetHeight(), 480);
    // A zero height keeps the last aspect.
    m_viewport->SetSize(640, 0);
    EXPECT_FLOAT_EQ(m_viewport->GetCamera()->GetAspect(), 1.3333334f);
    // The rectangle still follows the zero height, 20 + 0 = 20, although the aspect does not, as
    // dividing 640 by 0 would give no usable value.
    EXPECT_EQ(m_viewport->PixelRect().bottom, 20);
}

TEST_F(ViewportTest, SubRectangleFromTheRectangles) {
    CCamera* camera = m_viewport->GetCamera();
    // With all three rectangles equal, the camera covers the full picture: offset 0 and scale 1 on
    // both axes. This is the baseline for the cases below.
    m_viewport->PixelRect() = m_viewport->VisibleRect() = m_viewport->LayoutRect() = CIntRect(0, 0, 200, 100);
    m_viewport->SetViewportRect();
    EXPECT_FLOAT_EQ(camera->GetSubRectOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->GetSubRectOffset().y, 0.0f);
    EXPECT_FLOAT_EQ(camera->GetSubRectScale().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->GetSubRectScale().y, 1.0f);

    // Only the right half visible: the layout's centre lies half a visible width to the left.
    m_viewport->VisibleRect() = CIntRect(100, 0, 200, 100);
    m_viewport->PixelRect() = CIntRect(0, 0, 100, 100);
    m_viewport->SetViewportRect();
    // The layout's centre is at x = 100 and the visible centre at 150, so the offset is (100 -
    // 150) / 100 = -0.5. The scale stays 1 although the layout is twice as wide as the other two
    // rectangles.
    EXPECT_FLOAT_EQ(camera->GetSubRectOffset().x, -0.5f);
    EXPECT_FLOAT_EQ(camera->GetSubRectScale().x, 1.0f);

    // An empty visible rectangle keeps the values.
    m_viewport->VisibleRect() = CIntRect(50, 50, 50, 80);
    // The visible width is 50 - 50 = 0, and dividing by it would put an infinite or NaN value into
    // the camera. The call must return early and leave -0.5 in place.
    m_viewport->SetViewportRect();
    EXPECT_FLOAT_EQ(camera->GetSubRectOffset().x, -0.5f);
    EXPECT_TRUE(std::isfinite(camera->GetSubRectScale().x));
}

TEST_F(ViewportTest, ProjectToScreen) {
    CCamera* camera = m_viewport->GetCamera();
    // The camera stands 10 units in front of the origin and looks along positive z, so the origin
    // lies on its axis and must land in the middle of the visible rectangle: (100 + 300) / 2 = 200
    // and (50 + 250) / 2 = 150.
    camera->SetPosition(CVector3{0, 0, -10});
    camera->SetTarget(CVector3{0, 0, 0});
    camera->SetUp(CVector3{0, 1, 0});
    m_viewport->VisibleRect() = CIntRect(100, 50, 300, 250);
    float s[2] = {-1, -1};
    ASSERT_TRUE(m_viewport->ProjectToScreen(CVector3{0, 0, 0}, s));
    EXPECT_NEAR(s[0], 200.0f, 1e-3f);
    EXPECT_NEAR(s[1], 150.0f, 1e-3f);
    // Higher in the world is higher on the screen.
    ASSERT_TRUE(m_viewport->ProjectToScreen(CVector3{0, 1, 0}, s));
    // Screen y grows downwards, so a point raised in the world must give a smaller y than the
    // centre's 150.
    EXPECT_LT(s[1], 150.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rejected points are one behind the camera, one very far in front of it, one with a NaN
    // coordinate and one exactly at the camera position, where the depth is zero and the
    // perspective divide has no result.
    for (CVector3 p : {CVector3{0, 0, -20}, CVector3{0, 0, 5000}, CVector3{nan, 0, 0}, CVector3{0, 0, -10}}) {
        // The value -7 marks the output as untouched: a failed projection must return false
        // without writing to the caller's array.
        s[0] = s[1] = -7.0f;
        EXPECT_FALSE(m_viewport->ProjectToScreen(p, s)) << p.x << " " << p.z;
        EXPECT_EQ(s[0], -7.0f);
    }
}

TEST_F(ViewportTest, CopySceneCameraTakesTheWorldFrameAndLens) {
    auto* sceneCamera = static_cast<CSceneCamera*>(CSceneCamera::CreateInstance());
    sceneCamera->Initialize();
    m_owned.push_back(sceneCamera);
    CMatrix world;
    world.SetIdentity();
    // Row 3 of the matrix holds the translation, so the scene camera stands at (1, 2, 3) with
    // identity axes.
    world.m[3][0] = 1;
    world.m[3][1] = 2;
    world.m[3][2] = 3;
    sceneCamera->SetLocalMatrix(world);
    sceneCamera->SetFOV(0.9f);
    m_viewport->CopySceneCamera(sceneCamera);
    CCamera* camera = m_viewport->GetCamera();
    EXPECT_FLOAT_EQ(camera->GetPosition().y, 2.0f);
    // The target is the position moved one unit along the camera's forward axis: 3 + 1 = 4.
    EXPECT_FLOAT_EQ(camera->GetTarget().z, 4.0f);
    EXPECT_FLOAT_EQ(camera->GetUp().y, 1.0f);
    EXPECT_FLOAT_EQ(camera->GetFOV(), 0.9f);
    EXPECT_FLOAT_EQ(camera->GetNearPlane(), sceneCamera->GetNearPlane());
    // A copied lens has an effect only once the projection is rebuilt, so the copy must mark it
    // dirty.
    EXPECT_TRUE(camera->IsProjectionDirty());
}

TEST_F(ViewportTest, GridExtentsByViewType) {
    CCamera* camera = m_viewport->GetCamera();
    // This angle makes the tangent of half the field of view exactly 0.5. With the aspect of 2,
    // the extents reach 0.5 either side of the camera in y and z, and 0.5 * 2 = 1 in x.
    camera->SetFOV(2.0f * std::atan(0.5f));
    camera->SetAspect(2.0f);
    camera->SetPosition(CVector3{0, 2, 5});
    // A pair of zeros means that the axis is not checked for that view type, not that its extents
    // must be zero. The other values are centred on the camera at (0, 2, 5), for example 2 - 0.5 =
    // 1.5 and 2 + 0.5 = 2.5.
    struct Case {
        int32_t type;
        float minX, maxX, minY, maxY, minZ, maxZ;
    } cases[] = {
        {1, 0, 0, 1.5f, 2.5f, 4.5f, 5.5f},
        {3, -1.0f, 1.0f, 0, 0, 4.5f, 5.5f},
        {5, -1.0f, 1.0f, 1.5f, 2.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_viewport->SetViewType(c.type);
        // The extents depend on the view type, so they are recomputed after each change of type
        // and before they are read.
        m_viewport->UpdateGridExtents();
        const CViewport::GridExtents& e = m_viewport->GetGridExtents();
        // The pair is skipped only when both ends are zero, so a range such as -1 to 1 is still
        // compared.
        if (c.minX != 0 || c.maxX != 0) {
            EXPECT_NEAR(e.minX, c.minX, 1e-5f);
            EXPECT_NEAR(e.maxX, c.maxX, 1e-5f);
        }
        if (c.minY != 0 || c.maxY != 0) {
            EXPECT_NEAR(e.minY, c.minY, 1e-5f);
            EXPECT_NEAR(e.maxY, c.maxY, 1e-5f);
        }
        if (c.minZ != 0 || c.maxZ != 0) {
            EXPECT_NEAR(e.minZ, c.minZ, 1e-5f);
            EXPECT_NEAR(e.maxZ, c.maxZ, 1e-5f);
        }
    }
}

TEST_F(ViewportTest, CurrentViewportNestsAndTheHudSeesIt) {
    RecordingGame* game = NewGame();
    CViewport* inner = NewViewport();
    // Set after NewViewport, whose SetSize call would otherwise decide the right and bottom edges.
    // These unusual numbers let the end of the test recognise this viewport's rectangle.
    inner->PixelRect() = CIntRect(5, 6, 25, 36);
    game->nested = inner;
    game->Run();
    m_viewport->SetOwnerGame(game);
    m_renderer->SetPipeline(RENDER_PIPELINE_Minimal);
    m_viewport->Render();
    // Both entries come from the outer viewport's overlay, one before and one after the inner
    // render. The inner viewport has no owner game yet, so it adds no entry of its own.
    EXPECT_EQ(game->current, (std::vector<CViewport*>{m_viewport, m_viewport}));
    EXPECT_EQ(CViewport::GetCurrent(), nullptr);

    // The 2D layer's source reports the viewport being drawn.
    CIntRect seen;
    ASSERT_NE(GetViewportSources().renderingViewportRect, nullptr);
    // No viewport is rendering at this point, so the source must report failure instead of an old
    // rectangle.
    EXPECT_FALSE(GetViewportSources().renderingViewportRect(&seen));
    // The source gives a rectangle only during a Render, so the question has to be asked from
    // inside an overlay. The answer is stored and checked afterwards.
    struct Probe : CGame {
        void RenderOverlay() override { ok = GetViewportSources().renderingViewportRect(&rect); }
        bool ok = false;
        CIntRect rect;
    };
    m_games.push_back(std::make_unique<Probe>());
    auto* probe = static_cast<Probe*>(m_games.back().get());
    probe->Start();
    inner->SetOwnerGame(probe);
    inner->Render();
    EXPECT_TRUE(probe->ok);
    EXPECT_EQ(probe->rect, CIntRect(5, 6, 25, 36));
}

TEST_F(ViewportTest, FlexiblePathFollowsTheGamePipelineAndReachesItsCallback) {
    auto* pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
    pipeline->Initialize();
    m_owned.push_back(pipeline);
    auto* target = static_cast<CRenderPipelineTarget*>(CRenderPipelineTarget::CreateInstance());
    target->Initialize();
    target->SetName("Scene");
    pipeline->AddTarget(target);
    auto* step = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
    // The pipeline has one target and a single custom step. Every recorded action therefore comes
    // from that step, and the texture count must be 1.
    step->Initialize();
    step->SetAction(RENDER_PIPELINE_ACTION_Custom);
    step->SetCustomAction("RenderHud");
    pipeline->AddStep(step);
    m_owned.push_back(step);
    m_owned.push_back(target);

    auto* graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    graph->Initialize();
    m_owned.push_back(graph);
    RecordingGame* game = NewGame();
    game->SetRenderPipeline(pipeline);
    game->SetActiveSceneGraph(graph);
    m_viewport->SetOwnerGame(game);
    std::vector<CSceneGraph*> afterScene;
    m_viewport->SetAfterSceneHook([&](CSceneGraph* g) { afterScene.push_back(g); });
    m_renderer->SetPipeline(RENDER_PIPELINE_Flexible);
    m_viewport->Render();
    EXPECT_EQ(afterScene, std::vector<CSceneGraph*>{graph}) << "the after-scene pass runs over the pipeline's picture";
    // The viewport was never given a pipeline directly; it follows its owner game by default and
    // picks up the game's pipeline when it renders.
    EXPECT_EQ(m_viewport->GetRenderPipeline(), pipeline);
    ASSERT_EQ(m_viewport->GetPipelineViewport()->GetTextureCount(), 1);
    // The target has no fixed size, so its texture takes the viewport's width of 64.
    EXPECT_EQ(m_viewport->GetPipelineViewport()->GetTextureAt(0)->GetWidth(), 64);
    EXPECT_EQ(game->actions, std::vector<std::string>{"11:RenderHud"});
    // The game was not started, so no overlay adds an entry. The single one shows that the
    // viewport is current while the pipeline's custom action runs.
    EXPECT_EQ(game->current, std::vector<CViewport*>{m_viewport});

    // Not following the game: the viewport keeps its own (none) and draws nothing.
    m_viewport->SetFollowGamePipeline(false);
    m_viewport->SetRenderPipeline(nullptr);
    m_viewport->Render();
    // The list is not cleared, so a size still at 1 means that the second Render made no callback.
    EXPECT_EQ(game->actions.size(), 1u);
}

TEST_F(ViewportTest, TheAfterSceneHookRunsOnceAfterTheSceneOfEachPathThatDraws) {
    auto* graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    graph->Initialize();
    m_owned.push_back(graph);
    RecordingGame* game = NewGame();
    game->SetActiveSceneGraph(graph);
    m_viewport->SetOwnerGame(game);
    std::vector<CSceneGraph*> seen;
    m_viewport->SetAfterSceneHook([&](CSceneGraph* g) { seen.push_back(g); });
    // The default path clears three times in a frame but must still call the hook once. The paths
    // that draw no scene must not call it at all.
    const struct {
        ERenderPipeline pipeline;
        size_t calls;
    } cases[] = {{RENDER_PIPELINE_Minimal, 1}, {RENDER_PIPELINE_Default, 1}, {RENDER_PIPELINE_Flexible, 0} /* no pipeline */, {RENDER_PIPELINE_None, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pipeline));
        seen.clear();
        m_renderer->SetPipeline(c.pipeline);
        m_viewport->Render();
        // Builds the expected list as c.calls copies of the graph, which checks both the number of
        // calls and the argument passed; zero gives an empty list.
        EXPECT_EQ(seen, std::vector<CSceneGraph*>(c.calls, graph));
    }
}

TEST_F(ViewportTest, AViewportThatWasNotInitialisedDrawsNothing) {
    // Created directly because NewViewport would initialise it. It is not in m_viewports either,
    // so the test must call Uninitialize itself.
    auto* v = static_cast<CViewport*>(CViewport::CreateInstance());
    m_device->ClearCalls();
    EXPECT_EQ(v->Render(), kOk);
    EXPECT_EQ(v->RenderEditorOverlays(), kOk);
    float s[2];
    EXPECT_FALSE(v->ProjectToScreen(CVector3{0, 0, 0}, s));
    // Neither call has a camera to work on, and the second has no source camera either. Both must
    // do nothing.
    v->SetSize(10, 10);
    v->CopySceneCamera(nullptr);
    EXPECT_TRUE(m_device->Calls().empty());
    EXPECT_EQ(CViewport::GetCurrent(), nullptr);
    v->Uninitialize();
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

// A pipeline package with negative and huge target sizes, a step with five outputs, aliases that
// hold only a name or point nowhere, and no deferred-light shaders: it loads and draws through
// the viewport, reporting what it cannot use.
TEST_F(ViewportTest, HostilePipelinePackageDrawsWithWarnings) {
    CPackageManager* manager = CPackageManager::Get();
    CPackage* package = manager->CreatePackage(Name("Hostile.pkg"));
    auto* pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
    pipeline->SetId("ID_HOSTILE_PIPELINE");
    package->AddObject(pipeline);
    const struct {
        const char* name;
        int32_t width, height;
        float scale;
    } targets[] = {{"Negative", -5, -7, 1.0f}, {"Huge", 1 << 30, 3, 1.0f}, {"Scaled", 0, 0, -2.0f}, {"A", 0, 0, 1.0f}};
    for (const auto& t : targets) {
        auto* target = static_cast<CRenderPipelineTarget*>(CRenderPipelineTarget::CreateInstance());
        target->SetName(t.name);
        // A width of 0 selects scaling with the viewport instead of a fixed size. "Scaled"
        // therefore tests the negative factor, while "Negative" and "Huge" test the fixed sizes.
        target->SetUseFixedSize(t.width != 0);
        target->SetFixedWidth(t.width);
        target->SetFixedHeight(t.height);
        target->SetScaleFactor(t.scale);
        package->AddObject(target);
        pipeline->AddTarget(target);
    }
    const ERenderPipelineAction actions[] = {RENDER_PIPELINE_ACTION_RenderScene, RENDER_PIPELINE_ACTION_RenderForEachLight,
                                             RENDER_PIPELINE_ACTION_RenderQuad, RENDER_PIPELINE_ACTION_Custom};
    for (ERenderPipelineAction action : actions) {
        auto* step = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
        // "A" appears twice, so the step has a repeated output as well as more outputs than the
        // four render targets Direct3D 9 can bind at once.
        for (const char* output : {"A", "Negative", "Huge", "Scaled", "A"}) step->AddOutputTargetName(output);
        // The aliases cover a string without a colon, a target that does not exist, both sides
        // empty, and an empty target name.
        for (const char* alias : {"ALONE", "x:Nowhere", ":", "y:"}) step->AddInputTargetAlias(alias);
        step->SetAction(action);
        package->AddObject(step);
        pipeline->AddStep(step);
    }
    ASSERT_EQ(manager->SavePackage(package), kOk);
    // Unloading first makes the load below read the saved file instead of finding the package in
    // memory. The pointers created above must not be used after this.
    manager->UnloadAllPackages();

    CPackage* loaded = manager->LoadPackageFile(Name("Hostile.pkg"));
    ASSERT_NE(loaded, nullptr);
    CRenderPipeline* hostile = nullptr;
    for (int32_t i = 0; i < loaded->GetObjectCount(); ++i)
        if (loaded->GetObjectAt(i)->IsKindOf("CRenderPipeline")) hostile = static_cast<CRenderPipeline*>(loaded->GetObjectAt(i));
    ASSERT_NE(hostile, nullptr);
    ASSERT_EQ(hostile->GetStepCount(), 4);

    auto* graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    graph->Initialize();
    m_owned.push_back(graph);
    auto* light = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
    light->Initialize();
    // A shadow-casting spot light gives the step that runs for each light something to work on.
    light->SetType(LIGHT_SPOT);
    light->SetCastShadows(true);
    graph->GetRoot()->AddChild(light);
    RecordingGame* game = NewGame();
    game->SetRenderPipeline(hostile);
    game->SetActiveSceneGraph(graph);
    m_viewport->SetOwnerGame(game);
    m_renderer->SetPipeline(RENDER_PIPELINE_Flexible);
    // Emptied after loading, so the count below covers only the warnings reported while rendering.
    Warnings().clear();
    // The second frame runs over the targets and textures left by the first, so state kept between
    // frames is exercised too.
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(m_viewport->Render(), kOk);
    for (int32_t i = 0; i < m_viewport->GetPipelineViewport()->GetTextureCount(); ++i) {
        CTexture* t = m_viewport->GetPipelineViewport()->GetTextureAt(i);
        ASSERT_NE(t, nullptr);
        // A width of -5 must be raised to at least 1, and 1 << 30 must be brought down to
        // kMaxTargetSize or less.
        EXPECT_GE(t->GetWidth(), 1);
        EXPECT_LE(t->GetWidth(), CRenderPipeline::kMaxTargetSize);
        EXPECT_GE(t->GetHeight(), 1);
    }
    // One custom step in each of two frames gives 2 calls.
    EXPECT_EQ(game->actions.size(), 2u);   // the custom step without a name reaches the game
    EXPECT_GE(Warnings().size(), 3u);
    // The light is not in m_owned, so it is given up here, before TearDown reaches the graph.
    light->Uninitialize();
    // The game holds the loaded pipeline, so the viewport lets go of the game before the package
    // that owns the pipeline is unloaded.
    m_viewport->SetOwnerGame(nullptr);
    manager->UnloadAllPackages();
}

}  // namespace
}  // namespace brisko::test
