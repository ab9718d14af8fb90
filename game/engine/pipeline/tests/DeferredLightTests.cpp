// The deferred-light action: stencil ids per frame, shadows off, and the parameter cache across
// frames, on the recording device with a real compiled effect.
#include <string>
#include <vector>

#include "brisko_render_testing/CountingEffect.h"
#include "DeferredTestEffect.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/IRenderPipelineView.h"
#include "pipeline/PipelineClasses.h"
#include "render/CPlatformShaderEffect.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "meshloading/MeshLoadingClasses.h"

namespace brisko::test {
namespace {


// Records every integer and bool the engine sends to the effect.
class SentValues : public CountingEffect {
public:
    using CountingEffect::CountingEffect;
    // Static because the engine creates the effects through the filter and the test gets no
    // pointer to them. All wrapped effects append to the same list, so it shows the order of sends
    // across effects, and it must be cleared between measurements.
    static std::vector<int32_t>& Ints() {
        static std::vector<int32_t> v;
        return v;
    }
    static std::vector<bool>& Bools() {
        static std::vector<bool> v;
        return v;
    }
    gfx::HRESULT SetInt(gfx::D3DXHANDLE h, int32_t v) override {
        Ints().push_back(v);
        return CountingEffect::SetInt(h, v);
    }
    gfx::HRESULT SetBool(gfx::D3DXHANDLE h, bool v) override {
        Bools().push_back(v);
        return CountingEffect::SetBool(h, v);
    }
    static gfx::Effect* Wrap(gfx::Effect* created) { return new SentValues(created); }
};

// Gives the steps a 64 by 64 rectangle, the same size the fixture sets on its viewport. Camera and
// default lighting are null, so the lights come from the scene graph.
class NoView : public IRenderPipelineView {
public:
    void GetPixelRect(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const override {
        l = t = 0;
        r = 64;
        b = 64;
    }
    CColor GetBackgroundColor() const override { return CColor(0, 0, 0, 1); }
    CLightingContext* GetDefaultLightingContext() const override { return nullptr; }
    CCamera* GetCamera() const override { return nullptr; }
};

// Builds a pipeline with a single per-light step, whose deferred shaders all come from one
// compiled asset and are wrapped to record what they are sent.
class DeferredLightTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        UseRecordingDevice();
        // The counters and lists are static and outlive a test, so they are emptied before the
        // engine can send anything.
        CountingEffect::Counts().clear();
        SentValues::Ints().clear();
        SentValues::Bools().clear();
        // Has to be set before the asset and its effects initialize; an effect created earlier
        // would not be wrapped and its sends would go unrecorded.
        CPlatformShaderEffect::SetEffectFilter(&SentValues::Wrap);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        WriteFile("Deferred.fx", kDeferredFx);
        m_asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        m_asset->StoreAssetFilename(Name("Deferred.fx"));
        ASSERT_EQ(m_asset->Initialize(), kOk);
        m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        m_graph->Initialize();
        m_pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
        m_pipeline->Initialize();
        m_pipeline->SetSceneGraph(m_graph);
        // Each deferred slot gets its own CShaderEffect over the shared asset, so a light type
        // that uses another slot also uses another effect object.
        for (int32_t i = 0; i < CRenderPipeline::kDeferredShaderCount; ++i) {
            auto* e = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
            e->StoreShaderEffectAsset(m_asset);
            ASSERT_EQ(e->Initialize(), kOk);
            m_effects.push_back(e);
            m_pipeline->SetDeferredShader(i, e);
        }
        m_step = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
        m_step->Initialize();
        m_step->SetAction(RENDER_PIPELINE_ACTION_RenderForEachLight);
        m_pipeline->AddStep(m_step);
        m_viewport = static_cast<CRenderPipelineViewport*>(CRenderPipelineViewport::CreateInstance());
        m_viewport->Initialize();
        m_viewport->SetWidth(64);
        m_viewport->SetHeight(64);
        m_pipeline->CreateTargets(m_viewport);
        IRenderPipelineView::PushCurrent(&m_view);
    }
    // Users go before what they use: the step and pipeline before the effects, the effects before
    // their asset, the renderer last. The filter is reset so that later tests get plain effects
    // again.
    void TearDown() override {
        IRenderPipelineView::PopCurrent();
        for (CSceneLight* l : m_lights) l->Uninitialize();
        m_viewport->Uninitialize();
        m_step->Uninitialize();
        m_pipeline->Uninitialize();
        for (CShaderEffect* e : m_effects) e->Uninitialize();
        m_graph->Uninitialize();
        m_asset->Uninitialize();
        m_renderer->Uninitialize();
        CPlatformShaderEffect::SetEffectFilter(nullptr);
        RenderFixture::TearDown();
    }
    CSceneLight* AddLight(ELightType type) {
        auto* light = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
        light->Initialize();
        // A point light keeps the type it was created with; the setter runs just for the other
        // types.
        if (type != LIGHT_POINT) light->SetType(type);
        m_graph->GetRoot()->AddChild(light);
        m_lights.push_back(light);
        return light;
    }

    CRenderer* m_renderer = nullptr;
    CShaderEffectAsset* m_asset = nullptr;
    CSceneGraph* m_graph = nullptr;
    CRenderPipeline* m_pipeline = nullptr;
    CRenderPipelineStep* m_step = nullptr;
    CRenderPipelineViewport* m_viewport = nullptr;
    std::vector<CShaderEffect*> m_effects;
    std::vector<CSceneLight*> m_lights;
    NoView m_view;
};

TEST_F(DeferredLightTest, StencilIdsRestartEveryFrameAndUnchangedLightsSendNothing) {
    for (int i = 0; i < 2; ++i) AddLight(LIGHT_SPOT)->SetUseSpecular(false);
    for (int i = 0; i < 3; ++i) AddLight(LIGHT_POINT)->SetUseSpecular(false);
    ASSERT_EQ(m_graph->GetLightingContext()->GetLights().size(), 5u);
    m_pipeline->Render(m_viewport);
    // Spots share one effect and points another: each effect sees its own ids in order.
    EXPECT_EQ(SentValues::Ints(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m_step->GetStencilId(), 5u);

    // Frame two: the ids start again at 0, which the caches only resend where they changed.
    SentValues::Ints().clear();
    // Both records are emptied so that frame two is judged alone. The spot effect ended frame one
    // on id 1 and now gets 0, 1; the point effect ended on 4 and now gets 2, 3, 4. Each id differs
    // from the one that effect received last, so all five are sent again.
    CountingEffect::Counts().clear();
    m_pipeline->Render(m_viewport);
    // Still 5 and not 10: the step's counter starts over with each render instead of running on.
    EXPECT_EQ(m_step->GetStencilId(), 5u);
    EXPECT_EQ(SentValues::Ints(), (std::vector<int32_t>{0, 1, 2, 3, 4}));

    // One unchanged light sends no parameter after the first frame.
    for (size_t i = 1; i < m_lights.size(); ++i) m_lights[i]->SetIsActive(false);
    // A warm-up frame. The spot effect last received id 1, so id 0 for the one remaining light is
    // still a change here. The next frame repeats 0 along with the other values, and that is the
    // frame measured.
    m_pipeline->Render(m_viewport);
    CountingEffect::Counts().clear();
    SentValues::Ints().clear();
    m_pipeline->Render(m_viewport);
    EXPECT_EQ(CountingEffect::Count("SetFloat"), 0);
    EXPECT_EQ(CountingEffect::Count("SetVector"), 0);
    EXPECT_EQ(CountingEffect::Count("SetMatrix"), 0);
    EXPECT_TRUE(SentValues::Ints().empty());
}

TEST_F(DeferredLightTest, MissingShaderSkipsItsPassesOnceReported) {
    AddLight(LIGHT_POINT);
    m_pipeline->SetDeferredShader(CRenderPipeline::kDiffusePoint, nullptr);
    // Cleared after setup so that just the warnings from the two renders count. One warning for
    // two frames shows that the gap is reported and that the report is not repeated each frame.
    Warnings().clear();
    m_pipeline->Render(m_viewport);
    m_pipeline->Render(m_viewport);
    EXPECT_EQ(Warnings().size(), 1u);
}

}  // namespace
}  // namespace brisko::test
