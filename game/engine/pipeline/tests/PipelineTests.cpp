// Render pipeline targets, the step loop, step actions and bindings, quads, aliases and the
// deferred-light helpers, on the recording device.
#include <cmath>
#include <string>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "shell/CGame.h"
#include "core/CPropertyInfo.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineTarget.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/IRenderPipelineView.h"
#include "pipeline/PipelineClasses.h"
#include "pipeline/ShadowMatrices.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShader.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "meshloading/MeshLoadingClasses.h"

namespace brisko::test {
namespace {

// The view the steps read: a fixed rectangle, background and default lighting.
class FixedView : public IRenderPipelineView {
public:
    void GetPixelRect(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const override {
        l = left;
        t = top;
        r = right;
        b = bottom;
    }
    CColor GetBackgroundColor() const override { return background; }
    CLightingContext* GetDefaultLightingContext() const override { return lighting; }
    CCamera* GetCamera() const override { return nullptr; }

    // Public so that a test can change the view between renders. The default of 800 by 600 matches
    // the fixture's viewport.
    int32_t left = 0, top = 0, right = 800, bottom = 600;
    CColor background{0.25f, 0.5f, 0.75f, 1.0f};
    CLightingContext* lighting = nullptr;
};

// Records every custom action it is handed, with the renderer's viewport depth at that moment.
class RecordingCallback : public IRenderPipelineCallback {
public:
    void OnRenderPipelineAction(int32_t code, const std::string& name, CShaderEffect* effect) override {
        codes.push_back(code);
        names.push_back(name);
        effects.push_back(effect);
        // Sampled during the callback because the bindings a step makes are undone by the time
        // Render returns.
        viewportTops.push_back(CRenderer::Get()->GetViewportTop());
    }
    std::vector<int32_t> codes;
    std::vector<std::string> names;
    std::vector<CShaderEffect*> effects;
    std::vector<int32_t> viewportTops;
};

// Sets up a renderer on the recording device, a scene graph and a pipeline without targets or
// steps. A test adds its own through AddTarget and AddStep, calls CreateTargets if it needs
// textures, then renders and inspects the device calls or what the callback saw.
class PipelineTest : public RenderFixture {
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
        m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        m_graph->Initialize();
        m_pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
        m_pipeline->Initialize();
        m_pipeline->SetSceneGraph(m_graph);
        m_pipeline->SetCallback(&m_callback);
        m_viewport = static_cast<CRenderPipelineViewport*>(CRenderPipelineViewport::CreateInstance());
        m_viewport->Initialize();
        m_viewport->SetWidth(800);
        m_viewport->SetHeight(600);
        IRenderPipelineView::PushCurrent(&m_view);
    }
    void TearDown() override {
        IRenderPipelineView::PopCurrent();
        // Holds the targets and steps made by the helpers, plus objects a test hands over. They
        // are released first, while the pipeline, graph and renderer still exist.
        for (CBaseClass* o : m_owned) o->Uninitialize();
        m_viewport->Uninitialize();
        m_pipeline->Uninitialize();
        m_graph->Uninitialize();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }

    // The order of calls matters: the n-th target added becomes texture n, counted from 0, in the
    // viewport once CreateTargets has run.
    CRenderPipelineTarget* AddTarget(const std::string& name, float scale = 1.0f) {
        auto* t = static_cast<CRenderPipelineTarget*>(CRenderPipelineTarget::CreateInstance());
        t->Initialize();
        t->SetName(name);
        t->SetScaleFactor(scale);
        m_pipeline->AddTarget(t);
        m_owned.push_back(t);
        return t;
    }
    // Steps run in the order they are added. The outputs are taken by value so that the names can
    // be moved into the step.
    CRenderPipelineStep* AddStep(std::vector<std::string> outputs, ERenderPipelineAction action,
                                 const std::string& custom = {}) {
        auto* s = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
        s->Initialize();
        for (std::string& o : outputs) s->AddOutputTargetName(std::move(o));
        s->SetAction(action);
        s->SetCustomAction(custom);
        m_pipeline->AddStep(s);
        m_owned.push_back(s);
        return s;
    }
    size_t CountCalls(const std::string& prefix) const {
        size_t n = 0;
        // rfind with position 0 matches just at the start of the call text, and the bool adds 0 or
        // 1. A longer call name that begins with the prefix is counted as well.
        for (const std::string& c : m_device->Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    gfx::RecordingDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CSceneGraph* m_graph = nullptr;
    CRenderPipeline* m_pipeline = nullptr;
    CRenderPipelineViewport* m_viewport = nullptr;
    FixedView m_view;
    RecordingCallback m_callback;
    std::vector<CBaseClass*> m_owned;
};

// Scaled sizes are cut down, not rounded: 0.333 of 800 by 600 is 266.4 by 199.8 and gives 266 by
// 199. For the fixed target the scale of 3 is ignored and its default 256 by 256 applies.
TEST_F(PipelineTest, TargetSizesFollowTheViewportOrTheFixedSize) {
    AddTarget("Half", 0.5f);
    AddTarget("Third", 0.333f);
    CRenderPipelineTarget* fixed = AddTarget("Fixed", 3.0f);
    fixed->SetUseFixedSize(true);
    m_pipeline->CreateTargets(m_viewport);
    ASSERT_EQ(m_viewport->GetTextureCount(), 3);
    const int32_t expected[3][2] = {{400, 300}, {266, 199}, {256, 256}};
    for (int32_t i = 0; i < 3; ++i) {
        CTexture* t = m_viewport->GetTextureAt(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetWidth(), expected[i][0]) << i;
        EXPECT_EQ(t->GetHeight(), expected[i][1]) << i;
        EXPECT_EQ(t->GetUsage(), TEXTURE_USAGE_RenderTarget);
    }
    ASSERT_NE(m_viewport->GetDepthStencilTexture(), nullptr);
    EXPECT_EQ(m_viewport->GetDepthStencilTexture()->GetWidth(), 800);
    EXPECT_EQ(m_viewport->GetDepthStencilTexture()->GetFormat(), 35);

    // A second call replaces the set; without an own depth stencil the old one goes.
    CTexture* first = m_viewport->GetTextureAt(0);
    m_pipeline->SetUsesOwnDepthStencil(false);
    m_pipeline->CreateTargets(m_viewport);
    EXPECT_EQ(m_viewport->GetTextureCount(), 3);
    EXPECT_EQ(m_viewport->GetDepthStencilTexture(), nullptr);
    EXPECT_NE(m_viewport->GetTextureAt(0), first);
}

// Bad sizes must still give usable textures: a width of -5 becomes 1, and 1 << 30 ends up between
// 1 and kMaxTargetSize. The scale 1e30 gives a width far outside int32_t, where C++ leaves the
// cast from float undefined, so that size has to be bounded while it is still a float.
TEST_F(PipelineTest, HostileTargetSizesAreClampedWithAWarning) {
    CRenderPipelineTarget* negative = AddTarget("Negative");
    negative->SetUseFixedSize(true);
    negative->SetFixedWidth(-5);
    negative->SetFixedHeight(1 << 30);
    AddTarget("Huge", 1e30f);
    m_pipeline->CreateTargets(m_viewport);
    CTexture* t = m_viewport->GetTextureAt(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 1);
    EXPECT_GE(t->GetHeight(), 1);
    EXPECT_LE(t->GetHeight(), CRenderPipeline::kMaxTargetSize);
    EXPECT_LE(m_viewport->GetTextureAt(1)->GetWidth(), CRenderPipeline::kMaxTargetSize);
    EXPECT_GE(Warnings().size(), 2u);
}

// Covers the order of lookup: the reserved upper-case CURRENT, the step's aliases, and target
// names compared without regard to case.
TEST_F(PipelineTest, TargetLookupByName) {
    AddTarget("Scene");
    AddTarget("Dup");
    AddTarget("DUP");
    AddTarget("CURRENT");
    m_pipeline->CreateTargets(m_viewport);
    // Outside a render there is no viewport to take textures from.
    EXPECT_EQ(m_pipeline->FindTarget("Scene", false), nullptr);

    // The output is written in lower case on purpose: it must still bind the target named Scene,
    // which the CURRENT lookup then returns. Of the two aliases, one has a colon between input and
    // target, the other has no separator.
    CRenderPipelineStep* probe = AddStep({"scene"}, RENDER_PIPELINE_ACTION_Custom, "probe");
    probe->AddInputTargetAlias("input:dup");
    probe->AddInputTargetAlias("ALONE");
    struct Probe : IRenderPipelineCallback {
        void OnRenderPipelineAction(int32_t, const std::string&, CShaderEffect*) override {
            // The lookups run inside the callback because FindTarget has textures to return just
            // while a render is in progress. Results are stored in list order, so found[4] belongs
            // to "current" and found[5] to "CURRENT".
            CRenderPipeline* p = CRenderPipeline::GetCurrent();
            for (const char* name : {"Scene", "SCENE", "scene", "Dup", "current", "CURRENT", "INPUT", "ALONE"})
                found.push_back(p->FindTarget(name, true));
        }
        std::vector<CTexture*> found;
    } callback;
    m_pipeline->SetCallback(&callback);
    m_pipeline->Render(m_viewport);
    ASSERT_EQ(callback.found.size(), 8u);
    CTexture* scene = m_viewport->GetTextureAt(0);
    EXPECT_EQ(callback.found[0], scene);
    EXPECT_EQ(callback.found[1], scene);
    EXPECT_EQ(callback.found[2], scene);
    EXPECT_EQ(callback.found[3], m_viewport->GetTextureAt(1));   // the first of two equal names
    EXPECT_EQ(callback.found[4], m_viewport->GetTextureAt(3));   // "current" is a name
    EXPECT_EQ(callback.found[5], scene);                         // "CURRENT" is the step's output
    EXPECT_EQ(callback.found[6], m_viewport->GetTextureAt(1));   // through the alias
    EXPECT_EQ(callback.found[7], nullptr);                       // a bare name is no alias
    EXPECT_EQ(CRenderPipeline::GetCurrent(), nullptr);
}

TEST_F(PipelineTest, AliasResolution) {
    CRenderPipelineStep* step = AddStep({}, RENDER_PIPELINE_ACTION_None);
    EXPECT_EQ(step->ResolveInputAlias("SCENE"), "SCENE");
    // Both halves of an alias are folded to upper case, so "scene:target" answers SCENE with
    // TARGET. The name being looked up is not folded, which is why lower-case "scene" comes back
    // unchanged.
    step->AddInputTargetAlias("scene:target");
    EXPECT_EQ(step->ResolveInputAlias("SCENE"), "TARGET");
    EXPECT_EQ(step->ResolveInputAlias("scene"), "scene");   // the input name must be upper case
    step->ClearInputTargetAliases();
    // An alias that gives no target leaves the input name as it was and does not turn it into an
    // empty name.
    step->AddInputTargetAlias("SCENE=");
    EXPECT_EQ(step->ResolveInputAlias("SCENE"), "SCENE");
}

// A step with outputs runs one viewport level above the base, and a step without outputs runs at
// the base itself.
TEST_F(PipelineTest, StepsSwitchBindingsByTheirOutputs) {
    AddTarget("A");
    AddTarget("B");
    m_pipeline->CreateTargets(m_viewport);
    // Depths are compared with this base, so entries that were on the stack before the render do
    // not matter.
    const int32_t base = m_renderer->GetViewportTop();
    struct Case {
        std::vector<std::vector<std::string>> outputs;
        std::vector<bool> active;
        std::vector<int32_t> tops;   // relative to the base, one per active step
    };
    // In the first case the empty step drops back to the base between A and B, giving 1, 0, 1. In
    // the last case the inactive step is skipped, and going from A straight to B stays at 1: the
    // old binding is replaced, not stacked to 2.
    const Case cases[] = {
        {{{"A"}, {}, {"B"}}, {true, true, true}, {1, 0, 1}},
        {{{}, {}}, {true, true}, {0, 0}},
        {{{"A"}, {}, {"B"}}, {true, false, true}, {1, 1}},
    };
    for (const Case& c : cases) {
        // Detaches the previous case's steps from the pipeline; m_owned still keeps them for
        // TearDown.
        m_pipeline->ClearSteps();
        // Resets the recorder by assignment, so it stays at the address that the pipeline already
        // holds.
        m_callback = RecordingCallback();
        for (size_t i = 0; i < c.outputs.size(); ++i)
            AddStep(c.outputs[i], RENDER_PIPELINE_ACTION_Custom, "s" + std::to_string(i))->SetIsActive(c.active[i]);
        m_pipeline->Render(m_viewport);
        ASSERT_EQ(m_callback.viewportTops.size(), c.tops.size());
        for (size_t i = 0; i < c.tops.size(); ++i) EXPECT_EQ(m_callback.viewportTops[i] - base, c.tops[i]) << i;
        // After each render the viewport, target and depth stacks must be back where they began,
        // whether the last step had outputs or not.
        EXPECT_EQ(m_renderer->GetViewportTop(), base);
        EXPECT_EQ(m_renderer->GetRenderTargetStackSize(0), 0u);
        EXPECT_EQ(m_renderer->GetDepthStackSize(), 0u);
    }
    // The viewport set while the targets are bound ends at depth 0.9.
    bool sawTargetViewport = false;
    // The call list is not cleared inside the loop, so the match may come from any of the cases
    // above.
    for (const std::string& call : m_device->Calls())
        if (call.rfind("SetViewport", 0) == 0 && call.find("800") != std::string::npos &&
            call.find("0.9") != std::string::npos)
            sawTargetViewport = true;
    EXPECT_TRUE(sawTargetViewport);
}

TEST_F(PipelineTest, InactiveOrEmptyPipelineDrawsNothing) {
    m_pipeline->SetActivate(false);
    AddStep({}, RENDER_PIPELINE_ACTION_Custom, "x");
    m_device->ClearCalls();
    m_pipeline->Render(m_viewport);
    EXPECT_TRUE(m_device->Calls().empty());
    EXPECT_TRUE(m_callback.codes.empty());
    // Active again but without a scene graph: the step must still not run. This half checks the
    // callback alone, not the device calls.
    m_pipeline->SetActivate(true);
    m_pipeline->SetSceneGraph(nullptr);
    m_pipeline->Render(m_viewport);
    EXPECT_TRUE(m_callback.codes.empty());
}

// The callback receives the step's shader when that is a CShaderEffect; with a CShader set
// instead, it still runs but gets null for the effect.
TEST_F(PipelineTest, CustomActionReachesTheCallback) {
    CRenderPipelineStep* hud = AddStep({}, RENDER_PIPELINE_ACTION_Custom, "RenderHud");
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    auto* group = static_cast<CShader*>(CShader::CreateInstance());
    hud->SetShader(effect);
    m_pipeline->Render(m_viewport);
    hud->SetShader(group);
    m_pipeline->Render(m_viewport);
    ASSERT_EQ(m_callback.codes.size(), 2u);
    EXPECT_EQ(m_callback.codes[0], 11);
    EXPECT_EQ(m_callback.names[0], "RenderHud");
    EXPECT_EQ(m_callback.effects[0], effect);
    EXPECT_EQ(m_callback.effects[1], nullptr);
    // Without a callback the action does nothing.
    m_pipeline->SetCallback(nullptr);
    m_pipeline->Render(m_viewport);
    EXPECT_EQ(m_callback.codes.size(), 2u);
    // The step must let go of the shader before it is deleted. Neither object was initialized, so
    // they are deleted directly and not through Uninitialize.
    hud->SetShader(nullptr);
    delete effect;
    delete group;
}

TEST_F(PipelineTest, ActionValuesAndClearFlags) {
    CRenderPipelineStep* step = AddStep({}, RENDER_PIPELINE_ACTION_Custom, "kept");
    // The value is stored as given, yet the next render still reaches the callback: storing an
    // action value and choosing the operation to run are separate matters.
    step->SetAction(static_cast<ERenderPipelineAction>(12));
    EXPECT_EQ(step->GetAction(), 12);
    m_pipeline->Render(m_viewport);
    EXPECT_EQ(m_callback.codes.size(), 1u);   // the custom operation stays bound

    struct Case {
        bool target, depth, stencil;
        const char* d3dFlags;   // as the device records them; null: no clear
    };
    // The flags are Direct3D clear bits: target 1, depth 2, stencil 4. Target with stencil gives 5
    // and depth with stencil gives 6. Stencil alone gives no clear at all, so the first case
    // expects none from the step.
    const Case cases[] = {{false, false, true, nullptr}, {true, false, true, "0x00000005"}, {false, true, true, "0x00000006"}};
    step->SetAction(RENDER_PIPELINE_ACTION_None);
    for (const Case& c : cases) {
        step->SetClearTarget(c.target);
        step->SetClearZBuffer(c.depth);
        step->SetClearStencil(c.stencil);
        step->SetUseBackgroundColor(true);
        m_device->ClearCalls();
        m_pipeline->Render(m_viewport);
        std::vector<std::string> clears;
        for (const std::string& call : m_device->Calls())
            if (call.rfind("Clear", 0) == 0) clears.push_back(call);
        // The first clear is the pipeline's own depth clear.
        ASSERT_GE(clears.size(), 1u);
        // The pipeline's own clear is in the list in every case, so one entry means that the step
        // added none.
        if (!c.d3dFlags) {
            EXPECT_EQ(clears.size(), 1u);
            continue;
        }
        ASSERT_EQ(clears.size(), 2u);
        EXPECT_NE(clears[1].find(c.d3dFlags), std::string::npos) << clears[1];
        if (c.target) {
            const gfx::D3DCOLOR background = CRenderer::PackColor(0.25f, 0.5f, 0.75f, 1.0f);
            char hex[16];
            // Formatted as eight upper-case hex digits after 0x, because the check is a text
            // search in the recorded call.
            std::snprintf(hex, sizeof hex, "0x%08X", background);
            EXPECT_NE(clears[1].find(hex), std::string::npos) << clears[1];
        }
    }
}

// Two renders of two steps give four samples. Without scene lights both steps get the view's
// lighting; once the scene has a light, step a switches to the scene's context while step b, which
// forces the default, keeps the view's.
TEST_F(PipelineTest, DefaultLightingWhenTheSceneHasNoLights) {
    auto* fallback = static_cast<CLightingContext*>(CLightingContext::CreateInstance());
    fallback->Initialize();
    m_owned.push_back(fallback);
    m_view.lighting = fallback;
    struct Probe : IRenderPipelineCallback {
        void OnRenderPipelineAction(int32_t, const std::string&, CShaderEffect*) override {
            seen.push_back(CRenderer::Get()->GetLightingContext());
        }
        std::vector<CLightingContext*> seen;
    } probe;
    m_pipeline->SetCallback(&probe);
    AddStep({}, RENDER_PIPELINE_ACTION_Custom, "a");
    CRenderPipelineStep* forced = AddStep({}, RENDER_PIPELINE_ACTION_Custom, "b");
    forced->SetUseDefaultLighting(true);
    m_pipeline->Render(m_viewport);
    auto* light = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
    light->Initialize();
    // Added straight to the lighting context and not through the graph, so the test has to remove
    // it by hand before releasing the light.
    m_graph->GetLightingContext()->AddLight(light);
    m_pipeline->Render(m_viewport);
    ASSERT_EQ(probe.seen.size(), 4u);
    EXPECT_EQ(probe.seen[0], fallback);
    EXPECT_EQ(probe.seen[1], fallback);
    EXPECT_EQ(probe.seen[2], m_graph->GetLightingContext());
    EXPECT_EQ(probe.seen[3], fallback);
    // The render must not leave its lighting context set on the renderer.
    EXPECT_EQ(m_renderer->GetLightingContext(), nullptr);
    m_graph->GetLightingContext()->RemoveLight(light);
    light->Uninitialize();
}

// Calls BindRenderTargets directly, without a render. The first bind comes before the calls are
// cleared, so the check sees just what the identical second bind sends.
TEST_F(PipelineTest, RepeatedBindMakesNoDeviceCall) {
    AddTarget("A");
    AddTarget("B");
    m_pipeline->CreateTargets(m_viewport);
    CRenderPipelineStep* step = AddStep({}, RENDER_PIPELINE_ACTION_None);
    CTexture* a = m_viewport->GetTextureAt(0);
    CTexture* b = m_viewport->GetTextureAt(1);
    step->BindRenderTargets(a, b, nullptr, nullptr);
    m_device->ClearCalls();
    step->BindRenderTargets(a, b, nullptr, nullptr);
    EXPECT_EQ(CountCalls("SetRenderTarget"), 0u);
    // Slot 0 changes from a to b and slot 1 from b to null, hence at least two calls. A slot that
    // is no longer used has to be unbound explicitly.
    step->BindRenderTargets(b, nullptr, nullptr, nullptr);
    EXPECT_GE(CountCalls("SetRenderTarget"), 2u);
    EXPECT_EQ(m_renderer->GetCurrentRenderTarget(0), b);
    EXPECT_EQ(m_renderer->GetCurrentRenderTarget(1), nullptr);
}

// Direct3D 9 puts pixel centres on whole coordinates, so a quad must be shifted by half a pixel
// for its texels to line up with the pixels. The corners expected here all contain that shift.
TEST_F(PipelineTest, QuadCorners) {
    CRenderPipelineTarget* target = AddTarget("Out");
    target->SetUseFixedSize(true);
    target->SetFixedWidth(640);
    target->SetFixedHeight(480);
    m_pipeline->CreateTargets(m_viewport);
    struct Probe : IRenderPipelineCallback {
        void OnRenderPipelineAction(int32_t, const std::string& name, CShaderEffect*) override {
            CRenderPipelineStep* step = CRenderPipeline::GetCurrent()->GetCurrentStep();
            auto read = [&](std::vector<QuadVertex>& out) {
                CVertexBuffer* vb = step->GetQuadBuffer();
                // A failed fatal assertion returns from this lambda alone and leaves the vector
                // empty, so the test checks for four vertices before it indexes them.
                ASSERT_GE(vb->Lock(), 0);
                const auto* v = static_cast<const QuadVertex*>(vb->GetLockedData());
                // Copied before Unlock, since the pointer is valid just while the buffer is
                // locked.
                out.assign(v, v + 4);
                vb->Unlock();
            };
            if (name == "screen") {
                step->FillScreenQuad();
                read(screen);
            } else if (name == "clip") {
                step->FillClipSpaceQuad();
                read(clip);
            } else {
                // The same call as for the screen step, but this step has no output, so the
                // corners come from the view's rectangle.
                step->FillScreenQuad();
                read(view);
            }
        }
        std::vector<QuadVertex> screen, clip, view;
    } probe;
    m_pipeline->SetCallback(&probe);
    AddStep({"Out"}, RENDER_PIPELINE_ACTION_Custom, "screen");
    AddStep({"Out"}, RENDER_PIPELINE_ACTION_Custom, "clip");
    // An off-origin rectangle of 100 by 200, so that mixing up position with size, or width with
    // height, would show in the results.
    m_view.left = 10;
    m_view.top = 20;
    m_view.right = 110;
    m_view.bottom = 220;
    AddStep({}, RENDER_PIPELINE_ACTION_Custom, "view");
    m_pipeline->Render(m_viewport);
    ASSERT_EQ(probe.screen.size(), 4u);
    // Vertex 0 is the top left and vertex 3 the bottom right: 0 - 0.5 gives -0.5 and 640 - 0.5
    // gives 639.5.
    EXPECT_FLOAT_EQ(probe.screen[0].x, -0.5f);
    EXPECT_FLOAT_EQ(probe.screen[0].y, -0.5f);
    EXPECT_FLOAT_EQ(probe.screen[3].x, 639.5f);
    EXPECT_FLOAT_EQ(probe.screen[3].y, 479.5f);
    EXPECT_FLOAT_EQ(probe.screen[3].u, 1.0f);
    EXPECT_FLOAT_EQ(probe.screen[2].v, 1.0f);
    ASSERT_EQ(probe.clip.size(), 4u);
    // Clip space is 2 units wide, so a pixel of a 640 wide target covers 2/640 and half of it
    // 1/640. The y axis points up, so moving half a pixel up adds 1/480.
    EXPECT_FLOAT_EQ(probe.clip[0].x, -1.0f - 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(probe.clip[0].y, 1.0f + 1.0f / 480.0f);
    EXPECT_FLOAT_EQ(probe.clip[0].z, 0.0f);
    EXPECT_FLOAT_EQ(probe.clip[0].w, 1.0f);
    ASSERT_EQ(probe.view.size(), 4u);
    EXPECT_FLOAT_EQ(probe.view[0].x, 9.5f);
    EXPECT_FLOAT_EQ(probe.view[0].y, 19.5f);
    EXPECT_FLOAT_EQ(probe.view[3].x, 109.5f);
    EXPECT_FLOAT_EQ(probe.view[3].y, 219.5f);

    // A zero-size view draws no clip-space quad.
    m_pipeline->ClearSteps();
    AddStep({}, RENDER_PIPELINE_ACTION_RenderQuadWithVertexShader);
    m_device->ClearCalls();
    m_pipeline->Render(m_viewport);
    // The baseline: with a proper view the step draws once, so the zero further down can be put
    // down to the width.
    EXPECT_EQ(CountCalls("DrawPrimitive"), 1u);
    // Left equals right, so the width is 0, and the half-pixel offset of one over the width has no
    // value.
    m_view.right = m_view.left;
    m_device->ClearCalls();
    m_pipeline->Render(m_viewport);
    EXPECT_EQ(CountCalls("DrawPrimitive"), 0u);
}

// A step binds at most four outputs, slots 0 to 3, so T4 is left out while the first four still
// bind in order.
TEST_F(PipelineTest, OutputNamesPastTheFourthAreIgnoredWithAWarning) {
    for (const char* n : {"T0", "T1", "T2", "T3", "T4"}) AddTarget(n);
    m_pipeline->CreateTargets(m_viewport);
    CRenderPipelineStep* step = AddStep({"T0", "T1", "T2", "T3", "T4"}, RENDER_PIPELINE_ACTION_None);
    // Cleared after the step is built, so the warning counted comes from rendering. Two frames
    // with one warning show that it is not repeated.
    Warnings().clear();
    m_pipeline->Render(m_viewport);
    m_pipeline->Render(m_viewport);
    EXPECT_EQ(Warnings().size(), 1u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(step->GetOutputTarget(i), m_viewport->GetTextureAt(i)) << i;
}

// Stores a value as a package load does, past the setter's clamping.
void StoreFloat(CBaseClass* object, const char* name, float value) {
    // The name must be that of an existing float property: the lookup result is used at once and
    // the value is passed by address.
    object->FindProperty(name)->GetValueAccessor()->SetValueBeforeInitialize(object, &value);
}

// Needs no renderer or pipeline, so it registers the core and scene classes itself instead of
// using the fixture.
TEST(ShadowMatrices, DegenerateProjectionsAndVerticalLights) {
    RegisterCoreClasses();
    RegisterSceneClasses();
    auto* light = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
    light->Initialize();
    light->SetConeAngle(0.5f);
    light->SetShadowFocusFactor(1.0f);
    StoreFloat(light, "ShadowNearClipDistance", 0.1f);
    StoreFloat(light, "ShadowFarClipDistance", 50.0f);
    CMatrix view, projection;
    EXPECT_TRUE(ComputeLightShadowMatrices(light, view, projection));
    EXPECT_FLOAT_EQ(projection.m[2][3], 1.0f);
    // The cone angle is half the field of view: 2 * 0.5 * 1 gives 1.0, and half of that goes into
    // the tangent.
    EXPECT_FLOAT_EQ(projection.m[0][0], 1.0f / std::tan(0.5f));

    struct Case {
        float cone, nearPlane, farPlane;
    };
    // In order: a field of view of 0, one of 3.2 that exceeds pi, a near plane at 0, a near plane
    // beyond the far plane, and a NaN angle.
    for (const Case& c : {Case{0.0f, 0.1f, 50.0f}, Case{1.6f, 0.1f, 50.0f}, Case{0.5f, 0.0f, 50.0f},
                          Case{0.5f, 60.0f, 50.0f}, Case{NAN, 0.1f, 50.0f}}) {
        light->SetConeAngle(c.cone);
        StoreFloat(light, "ShadowNearClipDistance", c.nearPlane);
        StoreFloat(light, "ShadowFarClipDistance", c.farPlane);
        EXPECT_FALSE(ComputeLightShadowMatrices(light, view, projection)) << c.cone << " " << c.nearPlane;
        // On the first pass the projection still holds the good result from above, so this also
        // shows that a failing call overwrites its outputs.
        EXPECT_EQ(std::memcmp(&projection, &CMatrix::Identity(), sizeof projection), 0);
    }

    // Pointing straight down: the view stays finite.
    light->SetConeAngle(0.5f);
    StoreFloat(light, "ShadowNearClipDistance", 0.1f);
    StoreFloat(light, "ShadowFarClipDistance", 50.0f);
    // Turns the light's third axis, its forward direction, to (0, -1, 0) and puts it at height 5.
    // An up vector along Y would be parallel to that and the look-at would divide by zero; its y
    // share of 1 exceeds 0.999, so Z is used as up.
    CMatrix down = CMatrix::Identity();
    down.m[1][1] = 0.0f;
    down.m[1][2] = 1.0f;
    down.m[2][1] = -1.0f;
    down.m[2][2] = 0.0f;
    down.m[3][1] = 5.0f;
    light->SetLocalMatrix(down);
    EXPECT_TRUE(ComputeLightShadowMatrices(light, view, projection));
    for (auto& row : view.m)
        for (float v : row) EXPECT_TRUE(std::isfinite(v));
    light->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
