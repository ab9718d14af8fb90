/*
 * Runs one step of a render pipeline: Execute resolves the named output textures, binds and
 * optionally clears them, chooses the lighting, then calls the operation that SetAction picked
 * from a table. Operations draw the scene through the pipeline's scene graph, hand over to a
 * callback, or draw a textured quad from the step's own four-vertex buffer. Initialize must run
 * before a quad is drawn, because it creates that buffer and writes the texture coordinates. The
 * stack of current views, also kept here, supplies background colour, default lights and pixel
 * rectangle to the steps.
 */
#include "pipeline/CRenderPipelineStep.h"

#include <cstring>

#include "shell/CGame.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/IRenderPipelineView.h"
#include "render/CRenderQueue.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/FormatString.h"
#include "render/RenderDevice.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

namespace {
// Vertex declarations of the primitive drawer: screen-space and clip-space position with one
// pair of texture coordinates.
constexpr int32_t kScreenQuadDeclaration = 8;
constexpr int32_t kClipQuadDeclaration = 3;

// Built on the first call, so property registration can use it whatever the initialisation order
// of the source files. The serializer below is built from the same table.
const CStringConverterEnum& ActionConverter() {
    static const CStringConverterEnum c(
        "RENDER_PIPELINE_ACTION_",
        {{"RENDER_PIPELINE_ACTION_None", RENDER_PIPELINE_ACTION_None},
         {"RENDER_PIPELINE_ACTION_RenderScene", RENDER_PIPELINE_ACTION_RenderScene},
         {"RENDER_PIPELINE_ACTION_RenderSceneTransparent", RENDER_PIPELINE_ACTION_RenderSceneTransparent},
         {"RENDER_PIPELINE_ACTION_RenderSceneDepthAndWorldPos", RENDER_PIPELINE_ACTION_RenderSceneDepthAndWorldPos},
         {"RENDER_PIPELINE_ACTION_RenderSceneGizmos", RENDER_PIPELINE_ACTION_RenderSceneGizmos},
         {"RENDER_PIPELINE_ACTION_RenderForEachLight", RENDER_PIPELINE_ACTION_RenderForEachLight},
         {"RENDER_PIPELINE_ACTION_RenderForEachLightUsingArrays",
          RENDER_PIPELINE_ACTION_RenderForEachLightUsingArrays},
         {"RENDER_PIPELINE_ACTION_RenderQuad", RENDER_PIPELINE_ACTION_RenderQuad},
         {"RENDER_PIPELINE_ACTION_RenderQuadWithVertexShader", RENDER_PIPELINE_ACTION_RenderQuadWithVertexShader},
         {"RENDER_PIPELINE_ACTION_RenderGrid", RENDER_PIPELINE_ACTION_RenderGrid},
         {"RENDER_PIPELINE_ACTION_RenderEditionContext", RENDER_PIPELINE_ACTION_RenderEditionContext},
         {"RENDER_PIPELINE_ACTION_Custom", RENDER_PIPELINE_ACTION_Custom}});
    return c;
}

// Views nest, with the innermost at the back. The pointers are borrowed, so a view must stay alive
// until it is popped.
std::vector<IRenderPipelineView*>& ViewStack() {
    static std::vector<IRenderPipelineView*> stack;
    return stack;
}
}  // namespace

const CStringConverterEnum& RenderPipelineActionConverter() { return ActionConverter(); }
const CSerializerEnum& RenderPipelineActionSerializer() {
    static const CSerializerEnum s(ActionConverter());
    return s;
}

IRenderPipelineView* IRenderPipelineView::GetCurrent() { return ViewStack().empty() ? nullptr : ViewStack().back(); }
void IRenderPipelineView::PushCurrent(IRenderPipelineView* view) { ViewStack().push_back(view); }
// Each push needs one pop, or later steps would read the background and rectangle of the wrong
// view. Popping an empty stack does nothing.
void IRenderPipelineView::PopCurrent() {
    if (!ViewStack().empty()) ViewStack().pop_back();
}

BRISKO_IMPLEMENT_CLASS(CRenderPipelineStep, CBaseClass, false)

void CRenderPipelineStep::RegisterProperties(CClassInfo* ci) {
    using C = CRenderPipelineStep;
    RegisterValueProperty<bool, C>(ci, "IsActive", &C::GetIsActive, nullptr, &C::SetIsActive, true);
    // Setting this property runs SetAction, which also selects the operation, so the step needs no
    // further preparation before Execute.
    RegisterEnumProperty<ERenderPipelineAction, C>(ci, "Action", "ERenderPipelineAction",
                                                   RenderPipelineActionConverter(), RenderPipelineActionSerializer(),
                                                   &C::GetAction, nullptr, &C::SetAction, RENDER_PIPELINE_ACTION_None);
    RegisterValueProperty<std::string, C>(ci, "CustomAction", &C::GetCustomAction, nullptr, &C::SetCustomAction);
    RegisterPointerProperty<CShader, C>(ci, "Shader", "CShader", &C::m_shader, &C::GetShader, nullptr, &C::SetShader);
    RegisterValueProperty<CColor, C>(ci, "ClearColor", &C::GetClearColor, nullptr, &C::SetClearColor,
                                     CColor(0.0f, 0.0f, 0.0f, 1.0f));
    RegisterValueProperty<bool, C>(ci, "ClearTarget", &C::GetClearTarget, nullptr, &C::SetClearTarget, false);
    RegisterValueProperty<bool, C>(ci, "ClearZBuffer", &C::GetClearZBuffer, nullptr, &C::SetClearZBuffer, false);
    RegisterValueProperty<bool, C>(ci, "ClearStencil", &C::GetClearStencil, nullptr, &C::SetClearStencil, false);
    RegisterValueProperty<bool, C>(ci, "UseDefaultLighting", &C::GetUseDefaultLighting, nullptr,
                                   &C::SetUseDefaultLighting, false);
    RegisterValueProperty<bool, C>(ci, "UseBackgroundColor", &C::GetUseBackgroundColor, nullptr,
                                   &C::SetUseBackgroundColor, false);
    RegisterValueProperty<float, C>(ci, "QuadZDepth", &C::GetQuadZDepth, nullptr, &C::SetQuadZDepth, 0.0f);
    RegisterValueProperty<float, C>(ci, "QuadWDepth", &C::GetQuadWDepth, nullptr, &C::SetQuadWDepth, 1.0f);
    {
        // Textures are looked up from these names at each Execute, so a changed name takes effect
        // the next time the step runs.
        ArrayOperations<C, std::string> ops;
        ops.add = &C::AddOutputTargetName;
        ops.clear = &C::ClearOutputTargetNames;
        ops.getCount = &C::GetOutputTargetNameCount;
        ops.getAt = &C::GetOutputTargetNameAt;
        ops.insert = &C::InsertOutputTargetName;
        ops.removeAt = &C::RemoveOutputTargetNameAt;
        ops.reserve = &C::ReserveOutputTargetNames;
        ops.setAt = &C::SetOutputTargetNameAt;
        RegisterArrayProperty<std::string>(ci, "OutputTargetNames", ops);
    }
    {
        ArrayOperations<C, std::string> ops;
        ops.add = &C::AddInputTargetAlias;
        ops.clear = &C::ClearInputTargetAliases;
        ops.getCount = &C::GetInputTargetAliasCount;
        ops.getAt = &C::GetInputTargetAliasAt;
        ops.insert = &C::InsertInputTargetAlias;
        ops.removeAt = &C::RemoveInputTargetAliasAt;
        ops.reserve = &C::ReserveInputTargetAliases;
        ops.setAt = &C::SetInputTargetAliasAt;
        RegisterArrayProperty<std::string>(ci, "InputTargetAliases", ops);
    }
    // Initialize looks this property up by the same text to tie it to the id table, so the two
    // spellings must agree.
    CPropertyInfo* preferences = RegisterPointerProperty<CBaseClass, C>(
        ci, "EditionPreferences", "CEditionPreferences", &C::m_editionPreferences, &C::GetEditionPreferences, nullptr,
        &C::SetEditionPreferences);
    preferences->SetSaved(false);
    preferences->SetHiddenInEditor(true);
}
}  // namespace brisko

namespace brisko {

namespace {
std::string UpperCase(std::string text) {
    MakeUpper(text);
    return text;
}
}  // namespace

CRenderPipelineStep::~CRenderPipelineStep() {
    if (m_quad) {
        m_quad->Uninitialize();
        m_quad = nullptr;
    }
}

// The link holds a CBaseClass, so the class is tested before the cast. An empty link and an object
// of another class both give null.
CShader* CRenderPipelineStep::GetShader() const {
    CBaseClass* o = m_shader.Get();
    return o && o->IsKindOf("CShader") ? static_cast<CShader*>(o) : nullptr;
}

void CRenderPipelineStep::SetShader(CShader* shader) { m_shader.Set(shader); }

Result CRenderPipelineStep::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable::Global().GetEntry("ID_EDITION_PREFERENCES")->AddReference(this, FindProperty("EditionPreferences"));
    m_quad = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    if (m_quad) {
        m_quad->SetVertexCount(4);
        m_quad->SetVertexSize(kQuadStride);
        m_quad->Initialize();
        if (m_quad->Lock() >= 0 && m_quad->GetLockedData()) {
            auto* v = static_cast<QuadVertex*>(m_quad->GetLockedData());
            // Corners in strip order: top left, top right, bottom left, bottom right. Both fill
            // methods write positions in this order and leave u and v alone, so changing the order
            // here alone would mirror or twist the picture.
            const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int i = 0; i < 4; ++i) {
                v[i] = QuadVertex{0, 0, 0, 1, uv[i][0], uv[i][1]};
            }
            m_quad->Unlock();
        }
    }
    return kOk;
}

// Nulling m_quad keeps the destructor from shutting the buffer down again and makes DrawQuad
// return early.
Result CRenderPipelineStep::Uninitialize() {
    if (m_quad) {
        m_quad->Uninitialize();
        m_quad = nullptr;
    }
    m_diffuseLights.clear();
    m_specularLights.clear();
    m_insideLights.clear();
    m_outsideLights.clear();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CRenderPipelineStep::SetAction(ERenderPipelineAction value) {
    m_action = value;
    // Indexed by the numeric value of the action, so the order must follow the enumeration. A new
    // action needs an entry here, a larger table and a higher bound in the test below. Entry 0 is
    // null, which Execute takes as nothing to draw.
    static const Operation kOperations[12] = {
        nullptr,
        &CRenderPipelineStep::RenderSceneAction,
        &CRenderPipelineStep::RenderSceneTransparentAction,
        &CRenderPipelineStep::RenderDepthAndWorldPosAction,
        &CRenderPipelineStep::DrawNothing,
        &CRenderPipelineStep::RenderForEachLight,
        &CRenderPipelineStep::DrawNothing,
        &CRenderPipelineStep::RenderQuadAction,
        &CRenderPipelineStep::RenderQuadWithVertexShaderAction,
        &CRenderPipelineStep::DrawNothing,
        &CRenderPipelineStep::DrawNothing,
        &CRenderPipelineStep::CustomAction,
    };
    // The table has 12 entries, so only 0 to 11 may index it. Another value leaves m_operation
    // with its earlier choice.
    if (value >= 0 && value <= 11) m_operation = kOperations[value];
}

// Names beyond the available slots are ignored here; Execute compares against the full list to
// warn about them.
int32_t CRenderPipelineStep::OutputCount() const {
    return static_cast<int32_t>(std::min<size_t>(m_outputNames.size(), kOutputSlots));
}

// Needs a non-null pipeline. Outputs must be resolved before they are bound, bound before they are
// cleared, and lit before the operation draws.
void CRenderPipelineStep::Execute(CRenderPipeline* pipeline) {
    m_pipeline = pipeline;
    const int32_t n = OutputCount();
    if (m_outputNames.size() > static_cast<size_t>(kOutputSlots) && !m_warnedExtraOutputs) {
        m_warnedExtraOutputs = true;
        std::string text;
        FormatString(text, "Render pipeline step %s: only the first %d output targets are used.", GetName().c_str(),
                     kOutputSlots);
        Warn(text.c_str());
    }
    ResolveOutputTargets();
    // A step that names no outputs binds nothing and draws into the targets already current. A
    // name that finds no texture still counts and passes null for its slot.
    if (n > 0) {
        BindRenderTargets(m_outputs[0], m_outputs[1], m_outputs[2], m_outputs[3]);
        pipeline->SetCurrentOutputTarget(m_outputs[0]);
    }
    if (m_clearTarget || m_clearZBuffer) Clear();
    SelectLighting();
    if (m_operation) (this->*m_operation)();
    // Withdrawn again so that code running after the step does not take its texture for the
    // current target. m_pipeline likewise holds only during this call.
    pipeline->SetCurrentOutputTarget(nullptr);
    m_pipeline = nullptr;
}

// Writes every slot, null for the unused ones, so a shortened name list leaves no texture of an
// earlier run behind.
void CRenderPipelineStep::ResolveOutputTargets() {
    const int32_t n = OutputCount();
    for (int32_t i = 0; i < kOutputSlots; ++i) {
        m_outputs[static_cast<size_t>(i)] =
            i < n && m_pipeline ? m_pipeline->FindTarget(UpperCase(m_outputNames[static_cast<size_t>(i)]), false)
                                : nullptr;
    }
}

// Gathers the flags into a single renderer call, with depth reset to 1.0, the far end of the
// range. If the background colour is wanted but no view is current, the step's own colour stays.
void CRenderPipelineStep::Clear() {
    uint32_t flags = 0;
    if (m_clearTarget) flags |= kClearTarget;
    if (m_clearZBuffer) flags |= kClearDepth;
    if (m_clearStencil) flags |= kClearStencil;
    CColor color = m_clearColor;
    if (m_useBackgroundColor) {
        if (IRenderPipelineView* view = IRenderPipelineView::GetCurrent()) color = view->GetBackgroundColor();
    }
    if (CRenderer* renderer = CRenderer::Get()) renderer->Clear(flags, color.r, color.g, color.b, color.a, 1.0f);
}

// The scene's lights are used only if the step does not insist on the defaults and the scene has
// at least one light. Otherwise the current view's default context applies, or null without a
// view, which still replaces what an earlier step had set.
void CRenderPipelineStep::SelectLighting() {
    CLightingContext* context = nullptr;
    CSceneGraph* graph = m_pipeline ? m_pipeline->GetSceneGraph() : nullptr;
    CLightingContext* sceneContext = graph ? graph->GetLightingContext() : nullptr;
    if (m_useDefaultLighting || !sceneContext || sceneContext->GetLights().empty()) {
        if (IRenderPipelineView* view = IRenderPipelineView::GetCurrent()) context = view->GetDefaultLightingContext();
    } else {
        context = sceneContext;
    }
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetLightingContext(context);
}

void CRenderPipelineStep::BindRenderTargets(CTexture* t0, CTexture* t1, CTexture* t2, CTexture* t3) {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return;
    CTexture* const targets[kOutputSlots] = {t0, t1, t2, t3};
    const bool valid = renderer->AreTargetsValid();
    bool kept = false;
    for (int32_t i = 0; i < 3; ++i) {
        if (targets[i] && valid && renderer->GetCurrentRenderTarget(i) == targets[i]) kept = true;
    }
    // If none of the wanted textures already sits in its slot, slots 1 to 3 are emptied first.
    // Otherwise slot 0 could change while an old texture of another size is still bound beside it,
    // and Direct3D expects targets bound together to match in size.
    if (!kept && !(t3 && valid && renderer->GetCurrentRenderTarget(3) == t3)) {
        for (int32_t i = 1; i < kOutputSlots; ++i) {
            if (renderer->GetCurrentRenderTarget(i) || !renderer->AreTargetsValid()) renderer->BindRenderTarget(i, nullptr);
        }
    }
    // Validity is asked again for each slot, since a bind may change it. Going from textures A, B
    // to A, C rebinds slot 1 alone.
    for (int32_t i = 0; i < kOutputSlots; ++i) {
        if (targets[i] != renderer->GetCurrentRenderTarget(i) || !renderer->AreTargetsValid())
            renderer->BindRenderTarget(i, targets[i]);
    }
}

void CRenderPipelineStep::RenderSceneAction() {
    if (CSceneGraph* graph = m_pipeline ? m_pipeline->GetSceneGraph() : nullptr) graph->RenderScene();
}

void CRenderPipelineStep::RenderDepthAndWorldPosAction() {
    if (CSceneGraph* graph = m_pipeline ? m_pipeline->GetSceneGraph() : nullptr) graph->RenderDepthAndWorldPos();
}

void CRenderPipelineStep::RenderSceneTransparentAction() {
    CRenderer* renderer = CRenderer::Get();
    CSceneGraph* graph = m_pipeline ? m_pipeline->GetSceneGraph() : nullptr;
    if (!renderer || !graph) return;
    CRenderQueue* queue = renderer->GetRenderQueue();
    if (!renderer->GetUseRenderQueue() || !queue) {
        graph->RenderSceneTransparent();
        return;
    }
    // Sorting needs the full list and the present view matrix, so it follows collection. Category
    // 100 is drawn whole before category 200, and the queue is emptied last so that a later step
    // does not draw these items again.
    if (graph->GetRoot()) CSceneGraph::CollectRenderItems(graph->GetRoot());
    queue->SortTransparent(renderer->GetViewMatrix());
    queue->RenderCategory(100);
    queue->RenderCategory(200);
    queue->Clear();
}

// Only a CShaderEffect is passed on; a linked object of another class arrives as null, so the
// callback must accept a null effect.
void CRenderPipelineStep::CustomAction() {
    IRenderPipelineCallback* callback = m_pipeline ? m_pipeline->GetCallback() : nullptr;
    if (!callback) return;
    CBaseClass* shader = m_shader.Get();
    CShaderEffect* effect = shader && shader->IsKindOf("CShaderEffect") ? static_cast<CShaderEffect*>(shader) : nullptr;
    callback->OnRenderPipelineAction(RENDER_PIPELINE_ACTION_Custom, m_customAction, effect);
}

// Once the step names an output, only the first texture counts: if it was not found, the size is 0
// by 0 and the viewport is not tried. Without names the current viewport gives the size.
void CRenderPipelineStep::GetOutputSize(int32_t& width, int32_t& height) const {
    width = height = 0;
    if (!m_outputNames.empty()) {
        if (CTexture* t = m_outputs[0]) {
            width = t->GetWidth();
            height = t->GetHeight();
        }
        return;
    }
    CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
    if (CRenderPipelineViewport* viewport = pipeline ? pipeline->GetCurrentViewport() : nullptr) {
        width = viewport->GetWidth();
        height = viewport->GetHeight();
    }
}

// Entries are upper-cased for the comparison but name is not, so callers pass it in upper case.
// The first match wins. For "SCENE" and the entry "Scene=Blur", the first five characters of
// "SCENE=BLUR" match, index 5 is skipped as the separator, and "BLUR" is returned. A name without
// an alias comes back unchanged.
std::string CRenderPipelineStep::ResolveInputAlias(const std::string& name) const {
    for (const std::string& entry : m_inputAliases) {
        const std::string upper = UpperCase(entry);
        // The entry must hold the name, a separator and a target name.
        if (upper.size() > name.size() + 1 && upper.compare(0, name.size(), name) == 0)
            return upper.substr(name.size() + 1);
    }
    return name;
}

namespace {
// The pixel rectangle of the view being drawn, or the size of the pipeline's viewport textures.
void CurrentRect(float& left, float& top, float& right, float& bottom) {
    left = top = right = bottom = 0.0f;
    if (IRenderPipelineView* view = IRenderPipelineView::GetCurrent()) {
        int32_t l = 0, t = 0, r = 0, b = 0;
        view->GetPixelRect(l, t, r, b);
        left = static_cast<float>(l);
        top = static_cast<float>(t);
        right = static_cast<float>(r);
        bottom = static_cast<float>(b);
        return;
    }
    CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
    if (CRenderPipelineViewport* viewport = pipeline ? pipeline->GetCurrentViewport() : nullptr) {
        right = static_cast<float>(viewport->GetWidth());
        bottom = static_cast<float>(viewport->GetHeight());
    }
}
}  // namespace

gfx::HRESULT CRenderPipelineStep::FillScreenQuad() {
    if (!m_quad) return gfx::E_FAIL;
    const gfx::HRESULT hr = m_quad->Lock();
    if (hr < 0 || !m_quad->GetLockedData()) return hr < 0 ? hr : gfx::E_FAIL;
    auto* v = static_cast<QuadVertex*>(m_quad->GetLockedData());
    float left = 0, top = 0, right = 0, bottom = 0;
    if (m_outputNames.empty()) {
        CurrentRect(left, top, right, bottom);
    } else if (CTexture* t = m_outputs[0]) {
        right = static_cast<float>(t->GetWidth());
        bottom = static_cast<float>(t->GetHeight());
    }
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        // The half pixel lines texel centres up with pixel centres, which this generation of
        // Direct3D places on whole coordinates; without it, filtering would blur the picture. A
        // 640 by 480 texture gets x from -0.5 to 639.5 and y from -0.5 to 479.5.
        v[i].x = xs[i] - 0.5f;
        v[i].y = ys[i] - 0.5f;
        v[i].z = m_quadZDepth;
        v[i].w = m_quadWDepth;
    }
    m_quad->Unlock();
    return gfx::S_OK;
}

void CRenderPipelineStep::ClipQuadSize(float& width, float& height) const {
    width = height = 0.0f;
    if (m_outputNames.empty()) {
        float left = 0, top = 0, right = 0, bottom = 0;
        CurrentRect(left, top, right, bottom);
        width = right - left;
        height = bottom - top;
    } else if (CTexture* t = m_outputs[0]) {
        width = static_cast<float>(t->GetWidth());
        height = static_cast<float>(t->GetHeight());
    }
}

gfx::HRESULT CRenderPipelineStep::FillClipSpaceQuad() {
    if (!m_quad) return gfx::E_FAIL;
    float width = 0, height = 0;
    ClipQuadSize(width, height);
    // An empty target has no pixels to cover (and no half-pixel offset).
    if (!(width > 0.0f) || !(height > 0.0f)) return gfx::E_FAIL;
    const gfx::HRESULT hr = m_quad->Lock();
    if (hr < 0 || !m_quad->GetLockedData()) return hr < 0 ? hr : gfx::E_FAIL;
    auto* v = static_cast<QuadVertex*>(m_quad->GetLockedData());
    // Clip space is 2 units wide, so half a pixel is 1 / width. For 256 by 128, x runs from
    // -1.00390625 to 0.99609375 and y from 1.0078125 down to -0.9921875. The y shift has the
    // opposite sign because clip space points up while pixel rows count down.
    const float dx = 1.0f / width, dy = 1.0f / height;
    const float xs[4] = {-1.0f - dx, 1.0f - dx, -1.0f - dx, 1.0f - dx};
    const float ys[4] = {1.0f + dy, 1.0f + dy, dy - 1.0f, dy - 1.0f};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        // The QuadZDepth and QuadWDepth settings do not apply here; the quad lies on the near
        // plane.
        v[i].z = 0.0f;
        v[i].w = 1.0f;
    }
    m_quad->Unlock();
    return gfx::S_OK;
}

void CRenderPipelineStep::RenderQuad(CShaderEffect* effect) {
    FillScreenQuad();
    DrawQuad(effect, false);
}

// The size is tested here as well, so that an empty target means no draw instead of a draw with
// the corners of an earlier fill.
void CRenderPipelineStep::RenderQuadWithVertexShader(CShaderEffect* effect) {
    float width = 0, height = 0;
    ClipQuadSize(width, height);
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    FillClipSpaceQuad();
    DrawQuad(effect, true);
}

// Draws the four vertices as they stand, so a fill method has to run first, and clipSpace must
// match it because it selects the vertex declaration.
void CRenderPipelineStep::DrawQuad(CShaderEffect* effect, bool clipSpace) {
    gfx::Device* device = GetD3DDevice();
    CRenderer* renderer = CRenderer::Get();
    if (!device || !renderer || !m_quad) return;
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    CVertexDeclaration* decl =
        primitives ? primitives->GetDeclaration(clipSpace ? kClipQuadDeclaration : kScreenQuadDeclaration) : nullptr;
    if (clipSpace && decl) device->SetVertexDeclaration(decl->GetD3DDeclaration());
    device->SetStreamSource(0, m_quad->GetD3DBuffer(), 0, kQuadStride);
    if (!clipSpace && decl) device->SetVertexDeclaration(decl->GetD3DDeclaration());
    CShader* shader = effect;
    // The caller's effect comes before the step's own shader. With neither, the quad is drawn once
    // with the state already on the device.
    if (!shader) shader = GetShader();
    if (!shader) {
        renderer->DrawPrimitive(kPrimitiveTriangleStrip, 0, 2);
        return;
    }
    shader->Begin();
    // Each pass draws the whole quad again, so three passes cost six triangles. A pass must be
    // closed before the next one opens.
    for (uint32_t pass = 0; pass < shader->GetPassCount(); ++pass) {
        shader->BeginPass(pass);
        renderer->DrawPrimitive(kPrimitiveTriangleStrip, 0, 2);
        shader->EndPass();
    }
    shader->End();
}

}  // namespace brisko
