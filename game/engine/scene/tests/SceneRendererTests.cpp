/*
 * Checks the state that scene objects and the renderer exchange: frames entering and leaving the
 * render queue, the ambient colour, the 2D mode, the view matrix and the light queries made
 * through the hooks. Each test builds a small tree, drives one entry point and then reads either
 * the shared call log or the renderer's own state. The renderer is created afresh for each test
 * and outlives the scene objects, which still reach it while they are being torn down. Tests that
 * fill the queue empty it themselves.
 */
#include "SceneTestSupport.h"
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "render/RendererHooks.h"
#include "scene/CCamera.h"

namespace brisko::test {
namespace {

class SceneRendererTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
    }
    // The base class uninitialises the scene objects first, while the renderer still exists. The
    // instance is looked up again instead of using the member, so a test that already removed it
    // does no harm.
    void TearDown() override {
        SceneTest::TearDown();
        if (CRenderer::Get()) CRenderer::Get()->Uninitialize();
    }
    CRenderer* renderer = nullptr;
};

TEST_F(SceneRendererTest, FramesHandThemselvesToTheQueue) {
    CSceneGraph* graph = NewGraph();
    auto* opaque = New<CRecordingFrame>("opaque");
    auto* glass = New<CRecordingFrame>("glass");
    auto* hidden = New<CRecordingFrame>("hidden");
    graph->GetRoot()->AddChild(opaque);
    opaque->AddChild(glass);
    graph->GetRoot()->AddChild(hidden);
    hidden->SetHidden(true);
    glass->SetRenderTransparentFlag(true);
    // The sphere is given in the frame's own space, one unit along z. Its parent is moved to x = 5
    // below, so the queued item must carry the world centre (5, 0, 1) with the radius still 2.
    glass->SetLocalBoundingSphere(CBoundingSphere(CVector3(0, 0, 1), 2.0f));
    CMatrix m;
    m.SetTranslation(CVector3(5, 0, 0));
    opaque->SetLocalMatrix(m);

    ASSERT_EQ(CSceneGraph::CollectRenderItems(graph->GetRoot()), kOk);
    CRenderQueue* queue = renderer->GetRenderQueue();
    const std::vector<CRenderItem*>* transparent = queue->FindCategory(CRenderQueue::kCategoryTransparent);
    const std::vector<CRenderItem*>* solid = queue->FindCategory(CRenderQueue::kCategoryOpaque);
    ASSERT_TRUE(transparent && solid);
    ASSERT_EQ(transparent->size(), 1u);
    ASSERT_EQ(solid->size(), 1u);   // the plain root queues nothing, the hidden frame is skipped
    const CRenderItem* item = (*transparent)[0];
    // The cast makes both sides the queue's interface pointer, which may differ in address from
    // the frame pointer itself.
    EXPECT_EQ(item->GetNode(), static_cast<IRenderQueueNode*>(glass));
    EXPECT_EQ(item->GetPart(), -1);
    EXPECT_EQ(item->GetBounds().center, CVector3(5, 0, 1));
    EXPECT_EQ(item->GetBounds().radius, 2.0f);
    EXPECT_EQ((*solid)[0]->GetNode(), static_cast<IRenderQueueNode*>(opaque));
    // The items refer to frames that tear-down uninitialises, so none may stay queued.
    queue->Clear();
}

TEST_F(SceneRendererTest, QueuedTransparentFramesDrawBackToFront) {
    CSceneGraph* graph = NewGraph();
    // Neither ascending nor descending, so drawing in insertion order or front to back would both
    // fail the check.
    const float depths[] = {5, 1, 10};
    const char* names[] = {"five", "one", "ten"};
    for (int i = 0; i < 3; ++i) {
        auto* frame = New<CRecordingFrame>(names[i]);
        frame->SetRenderTransparentFlag(true);
        CMatrix m;
        m.SetTranslation(CVector3(0, 0, depths[i]));
        frame->SetLocalMatrix(m);
        graph->GetRoot()->AddChild(frame);
    }
    auto* solid = New<CRecordingFrame>("solid");
    graph->GetRoot()->AddChild(solid);
    // With an identity view, depth in view space is simply world z: the expected order is 10, 5,
    // 1.
    renderer->SetViewMatrix(CMatrix::Identity());   // at the origin, looking down +z
    CallLog().clear();
    CSceneGraph::CollectRenderItems(graph->GetRoot());
    CRenderQueue* queue = renderer->GetRenderQueue();
    queue->SortTransparent(renderer->GetViewMatrix());
    // Emptied again so that the log holds only what the category draws. The solid frame is queued
    // elsewhere and must not appear.
    CallLog().clear();
    queue->RenderCategory(CRenderQueue::kCategoryTransparent);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"ten.RenderQueuedItem -1", "five.RenderQueuedItem -1",
                                                   "one.RenderQueuedItem -1"}));
    queue->Clear();
}

// Follows one colour through its two homes, the renderer's ambient and the light's own copy. The
// light's getter reads the renderer, Update refreshes the copy from it, and the setter writes to
// the renderer only under the conditions tried below.
TEST_F(SceneRendererTest, AmbientColourIsAProxyOfTheRenderers) {
    renderer->SetAmbient(CColor(0.5f, 0.5f, 0.5f, 1));
    auto* light = New<CSceneLight>("l");   // its default reaches the renderer
    EXPECT_EQ(renderer->GetAmbient(), CColor(0, 0, 0, 1));
    light->SetAmbientColor(CColor(0.25f, 0, 0, 1));
    EXPECT_EQ(renderer->GetAmbient(), CColor(0.25f, 0, 0, 1));
    renderer->SetAmbient(CColor(0, 1, 0, 1));   // another light or a tuning changed it
    EXPECT_EQ(light->GetAmbientColor(), CColor(0, 1, 0, 1));
    light->Update(0.0f);
    EXPECT_EQ(light->GetOwnAmbientCopy(), CColor(0, 1, 0, 1));

    // With the switch off and no tuning set, the setter changes just the light's copy: the
    // renderer stays green while the copy turns red.
    renderer->SetUseAmbientFromLights(false);
    light->SetAmbientColor(CColor(1, 0, 0, 1));
    EXPECT_EQ(renderer->GetAmbient(), CColor(0, 1, 0, 1));
    EXPECT_EQ(light->GetOwnAmbientCopy(), CColor(1, 0, 0, 1));
    auto* tuning = New<CRecordingNode>("tuning");
    renderer->SetVisualTuning(tuning);   // the setter writes again with a tuning
    light->SetAmbientColor(CColor(0, 0, 1, 1));
    EXPECT_EQ(renderer->GetAmbient(), CColor(0, 0, 1, 1));
    // Without the tuning the switch counts again, so the black default of a new light must leave
    // the renderer's blue alone.
    renderer->SetVisualTuning(nullptr);
    auto* second = New<CSceneLight>("second");   // and the default no longer does
    EXPECT_EQ(renderer->GetAmbient(), CColor(0, 0, 1, 1));
    (void)second;
}

// Hiding is not an error: both passes return kOk and call no node. Switching the mode back on the
// same graph shows that the empty log came from the mode and not from an empty tree.
TEST_F(SceneRendererTest, HiddenFrames2dDrawNothing) {
    CSceneGraph* graph = NewGraph();
    auto* item = New<CRecordingNode>("hud");
    graph->GetRoot()->AddChild(item);
    CallLog().clear();
    renderer->SetFrame2dRenderMode(FRAME_2D_RENDER_MODE_Hide);
    EXPECT_EQ(graph->RenderFrames2d(), kOk);
    EXPECT_EQ(graph->RenderHudViewports(), kOk);
    EXPECT_TRUE(CallLog().empty());
    renderer->SetFrame2dRenderMode(FRAME_2D_RENDER_MODE_ShowSolid);
    graph->RenderFrames2d();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"hud.Render2d"}));
}

// Applying the view must clear the camera's dirty flag and leave the same matrix in both places.
TEST_F(SceneRendererTest, CameraLoadsTheRenderersViewMatrix) {
    auto* camera = New<CCamera>();
    camera->ApplyViewMatrix();
    EXPECT_FALSE(camera->IsViewDirty());
    EXPECT_TRUE(renderer->GetViewMatrix() == camera->GetViewMatrix());
}

// Reads lights the way effects do, through the hook functions and a context pointer, and not
// through CSceneLight. The first light keeps its default type and is counted as a point light, so
// each list holds exactly one.
TEST_F(SceneRendererTest, EffectsReadTheLightsOfTheContext) {
    CSceneGraph* graph = NewGraph();
    auto* point = New<CSceneLight>("point");
    auto* sun = New<CSceneLight>("sun");
    sun->SetType(LIGHT_DIRECTIONAL);
    point->SetDiffuseMaxDistance(7.0f);
    CMatrix m;
    m.SetTranslation(CVector3(1, 2, 3));
    point->SetLocalMatrix(m);
    graph->GetRoot()->AddChild(point);
    graph->GetRoot()->AddChild(sun);
    const RendererHooks& hooks = GetRendererHooks();
    CLightingContext* context = graph->GetLightingContext();
    ASSERT_TRUE(hooks.lightCount && hooks.lightAt && hooks.lightByName && hooks.nearestPointLight);
    EXPECT_EQ(hooks.lightCount(context, LIGHT_LIST_Point), 1);
    EXPECT_EQ(hooks.lightCount(context, LIGHT_LIST_Directional), 1);
    LightValues values;
    ASSERT_TRUE(hooks.lightAt(context, LIGHT_LIST_Point, 0, &values));
    // The light sits directly under the root, so its world position equals its local one. It is
    // read without a prior UpdateNodes call.
    EXPECT_EQ(values.world.GetTranslation(), CVector3(1, 2, 3));
    EXPECT_EQ(values.diffuseMaxDistance, 7.0f);
    // Index 1 is one past the only point light; a query that finds nothing answers false, as does
    // an unknown name.
    EXPECT_FALSE(hooks.lightAt(context, LIGHT_LIST_Point, 1, &values));
    EXPECT_TRUE(hooks.lightByName(context, "sun", &values));
    EXPECT_FALSE(hooks.lightByName(context, "moon", &values));
    EXPECT_TRUE(hooks.nearestPointLight(context, CVector3(), &values));
}

}  // namespace
}  // namespace brisko::test
