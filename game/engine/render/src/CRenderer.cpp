/*
 * Wraps the Direct3D device for clears, draw calls, viewports, render and depth targets and
 * drawing into a texture. Viewports, colour targets and depth targets are kept in stacks. The
 * first push of a target saves the surface the device had, later pushes save the target bound
 * through the renderer, and a pop undoes one push, so pushes and pops have to balance. The flags
 * m_targetsValid and m_depthValid tell whether the remembered targets match the device, which lets
 * redundant binds be skipped. Without a device, draw and clear calls answer kGenericFailure.
 */
#include "render/CRenderer.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "render/CRenderQueue.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"
#include "render/RenderDevice.h"

namespace brisko {

namespace {
CRenderer* g_renderer = nullptr;
}

// Built on the first call, so code that runs during static initialisation of another file still
// gets a finished object. The serializer below fetches its converter while it is being built, so
// the converter is destroyed after it.
const CStringConverterEnum& RenderPipelineConverter() {
    static const CStringConverterEnum c("RENDER_PIPELINE_", {{"RENDER_PIPELINE_None", RENDER_PIPELINE_None},
                                                             {"RENDER_PIPELINE_Minimal", RENDER_PIPELINE_Minimal},
                                                             {"RENDER_PIPELINE_Default", RENDER_PIPELINE_Default},
                                                             {"RENDER_PIPELINE_Flexible", RENDER_PIPELINE_Flexible}});
    return c;
}
const CSerializerEnum& RenderPipelineSerializer() {
    static const CSerializerEnum s(RenderPipelineConverter());
    return s;
}
const CStringConverterEnum& Frame2dRenderModeConverter() {
    static const CStringConverterEnum c("FRAME_2D_RENDER_MODE_",
                                        {{"FRAME_2D_RENDER_MODE_Hide", FRAME_2D_RENDER_MODE_Hide},
                                         {"FRAME_2D_RENDER_MODE_Normal", FRAME_2D_RENDER_MODE_Normal},
                                         {"FRAME_2D_RENDER_MODE_ShowSolid", FRAME_2D_RENDER_MODE_ShowSolid},
                                         {"FRAME_2D_RENDER_MODE_ShowDotted", FRAME_2D_RENDER_MODE_ShowDotted}});
    return c;
}
const CSerializerEnum& Frame2dRenderModeSerializer() {
    static const CSerializerEnum s(Frame2dRenderModeConverter());
    return s;
}

// The factory keeps the renderer single: a second call answers the existing one.
BRISKO_IMPLEMENT_CLASS_COMMON(CRenderer, CBaseClass, true, &CRenderer::CreateInstance)
CBaseClass* CRenderer::CreateInstance() {
    if (g_renderer) return g_renderer;
    g_renderer = new CRenderer();
    CObjectRegistry::Get()->AddLiveObject(g_renderer);
    return g_renderer;
}

// Initialize passes the names DefaultMeshShader and VisualTuning to FindProperty, so a rename has
// to be made in both places.
void CRenderer::RegisterProperties(CClassInfo* ci) {
    using C = CRenderer;
    RegisterValueProperty<bool, C>(ci, "ForceWireframe", &C::GetForceWireframe, nullptr, &C::SetForceWireframe, false);
    RegisterEnumProperty<ERenderPipeline, C>(ci, "Pipeline", "ERenderPipeline", RenderPipelineConverter(),
                                             RenderPipelineSerializer(), &C::GetPipeline, nullptr, &C::SetPipeline,
                                             RENDER_PIPELINE_Flexible);
    RegisterEnumProperty<EFrame2dRenderMode, C>(ci, "Frame2dRenderMode", "EFrame2dRenderMode",
                                                Frame2dRenderModeConverter(), Frame2dRenderModeSerializer(),
                                                &C::GetFrame2dRenderMode, nullptr, &C::SetFrame2dRenderMode,
                                                FRAME_2D_RENDER_MODE_Normal);
    RegisterValueProperty<bool, C>(ci, "IsFrame2dPickingActivated", &C::GetIsFrame2dPickingActivated, nullptr,
                                   &C::SetIsFrame2dPickingActivated, true);
    RegisterValueProperty<bool, C>(ci, "ShowFPS", &C::GetShowFPS, nullptr, &C::SetShowFPS, false);
    RegisterValueProperty<int32_t, C>(ci, "DrawIndexedCount", &C::GetDrawIndexedCount, nullptr,
                                      &C::SetDrawIndexedCount, 0)
        ->SetSaved(false);
    RegisterValueProperty<int32_t, C>(ci, "PrimitiveCount", &C::GetPrimitiveCount, nullptr, &C::SetPrimitiveCount, 0)
        ->SetSaved(false);
    RegisterValueProperty<bool, C>(ci, "ShowSceneStatistics", &C::GetShowSceneStatistics, nullptr,
                                   &C::SetShowSceneStatistics, false);
    RegisterValueProperty<bool, C>(ci, "ShowUserDefineMessage", &C::GetShowUserDefineMessage, nullptr,
                                   &C::SetShowUserDefineMessage, false)
        ->SetSaved(false);
    RegisterValueProperty<CColor, C>(ci, "Ambient", &C::GetAmbient, nullptr, &C::SetAmbient,
                                     CColor(0.0f, 0.0f, 0.0f, 1.0f));
    RegisterValueProperty<bool, C>(ci, "UseAmbientFromLights", &C::GetUseAmbientFromLights, nullptr,
                                   &C::SetUseAmbientFromLights, true);
    RegisterPointerProperty<CShaderEffect, C>(ci, "DefaultMeshShader", "CShaderEffect", &C::m_defaultMeshShader,
                                              &C::GetDefaultMeshShader, nullptr, &C::SetDefaultMeshShader);
    // Held as a CBaseClass pointer, with the class given by name only, so no definition of
    // CVisualTuning is needed here.
    RegisterPointerProperty<CBaseClass, C>(ci, "VisualTuning", "CVisualTuning", &C::m_visualTuning,
                                           &C::GetVisualTuning, nullptr, &C::SetVisualTuning);
    RegisterValueProperty<bool, C>(ci, "UseRenderQueue", &C::GetUseRenderQueue, nullptr, &C::SetUseRenderQueue, true)
        ->SetSaved(false);
}

CRenderer::CRenderer() {
    BRISKO_CONSTRUCT_CLASS();
    ResetState();
}

CRenderer::~CRenderer() {
    // Uninitialize may have cleared the pointer already and CreateInstance may have made another
    // renderer since; that one has to stay registered.
    if (g_renderer == this) g_renderer = nullptr;
}

CRenderer* CRenderer::Get() { return g_renderer; }

// A viewport top of -1 means that no viewport exists yet, and ApplyViewport then does nothing. The
// cleared valid flags make the next depth push go to the device even if its target equals the
// remembered one. The target and depth stacks are not touched.
void CRenderer::ResetState() {
    m_lightingContext = nullptr;
    m_viewportTop = -1;
    m_projection.SetIdentity();
    m_view.SetIdentity();
    m_world.SetIdentity();
    m_inScene = false;
    m_instancing = false;
    m_currentTargets.fill(nullptr);
    m_currentDepth = nullptr;
    m_backBufferSaved = m_targetsValid = false;
    m_depthStencilSaved = m_depthValid = false;
}

CShaderEffect* CRenderer::GetDefaultMeshShader() const {
    return static_cast<CShaderEffect*>(m_defaultMeshShader.Get());
}
void CRenderer::SetDefaultMeshShader(CShaderEffect* effect) { m_defaultMeshShader.Set(effect); }

Result CRenderer::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_SHADER_BASIC_MESH")->AddReference(this, FindProperty("DefaultMeshShader"));
    ids.GetEntry("ID_VISUAL_TUNING")->AddReference(this, FindProperty("VisualTuning"));
    // The viewports start without area and with the full depth range 0 to 1. Entry 0 is the base
    // viewport, which gets its size from UpdateBaseViewport.
    m_viewports.assign(kInitialViewports, gfx::D3DVIEWPORT9{0, 0, 0, 0, 0.0f, 1.0f});
    m_viewportTop = 0;
    m_renderQueue = static_cast<CRenderQueue*>(CRenderQueue::CreateInstance());
    m_renderQueue->Initialize();
    m_rttSavedColor.reset();
    m_rttSavedDepth.reset();
    m_rttOffscreen.reset();
    m_savedBackBuffer.reset();
    m_savedDepthStencil.reset();
    return kOk;
}

Result CRenderer::Uninitialize() {
    if (m_defaultMeshShader.Get()) m_defaultMeshShader.Reset();
    m_savedBackBuffer.reset();
    m_savedDepthStencil.reset();
    if (m_renderQueue) {
        CRenderQueue* queue = m_renderQueue;
        // Cleared before the queue shuts down, so code reached from there no longer finds the
        // queue through the renderer.
        m_renderQueue = nullptr;
        queue->Uninitialize();
    }
    // From here Get answers null and CreateInstance makes a new renderer, although this object
    // still exists.
    if (g_renderer == this) g_renderer = nullptr;
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Channels are expected in the range 0 to 1. They are truncated, not rounded, and only the low 8
// bits are kept: 0.5 gives 127, while 1.5 gives 382, which wraps to 126. Red 1, green 0.5, blue 0
// and alpha 1 pack to 0xFFFF7F00.
gfx::D3DCOLOR CRenderer::PackColor(float red, float green, float blue, float alpha) {
    auto byte = [](float c) { return static_cast<uint32_t>(static_cast<int32_t>(c * 255.0f)) & 0xFFu; };
    return (byte(alpha) << 24) | (byte(red) << 16) | (byte(green) << 8) | byte(blue);
}

gfx::HRESULT CRenderer::Clear(uint32_t flags, float red, float green, float blue, float alpha, float depth) {
    uint32_t d3dFlags = 0;
    if (flags & kClearDepth) d3dFlags |= gfx::D3DCLEAR_ZBUFFER;
    if (flags & kClearTarget) d3dFlags |= gfx::D3DCLEAR_TARGET;
    if (flags & kClearStencil) d3dFlags |= gfx::D3DCLEAR_STENCIL;
    gfx::Device* device = GetD3DDevice();
    if (!device) return kGenericFailure;
    // With no rectangles given, Direct3D clears the area of the current viewport, so the viewport
    // has to be set first. Stencil is cleared to 0.
    return device->Clear(0, nullptr, d3dFlags, PackColor(red, green, blue, alpha), depth, 0);
}

gfx::HRESULT CRenderer::ClearTarget(uint32_t flags, const CColor& color, float depth) {
    return Clear(flags, color.r, color.g, color.b, color.a, depth);
}

gfx::D3DPRIMITIVETYPE CRenderer::ToD3DPrimitiveType(int32_t kind) {
    switch (kind) {
    case kPrimitivePointList: return gfx::D3DPT_POINTLIST;
    case kPrimitiveLineList: return gfx::D3DPT_LINELIST;
    case kPrimitiveLineStrip: return gfx::D3DPT_LINESTRIP;
    case kPrimitiveTriangleList: return gfx::D3DPT_TRIANGLELIST;
    case kPrimitiveTriangleStrip: return gfx::D3DPT_TRIANGLESTRIP;
    case kPrimitiveTriangleFan: return gfx::D3DPT_TRIANGLEFAN;
    // An unknown kind maps to a value that is no primitive type, so it cannot draw as one of the
    // others by accident.
    default: return static_cast<gfx::D3DPRIMITIVETYPE>(0x7FFFFFFFu);
    }
}

// The count is in primitives, not vertices: a quad as a triangle list is 2 primitives from 6
// vertices. Failure codes are passed on, and every success code becomes 0.
gfx::HRESULT CRenderer::DrawPrimitive(int32_t kind, uint32_t startVertex, uint32_t primitiveCount) {
    gfx::Device* device = GetD3DDevice();
    if (!device) return kGenericFailure;
    gfx::HRESULT hr = device->DrawPrimitive(ToD3DPrimitiveType(kind), startVertex, primitiveCount);
    return hr < 0 ? hr : 0;
}

gfx::HRESULT CRenderer::DrawIndexedPrimitive(int32_t kind, uint32_t minVertexIndex, uint32_t vertexCount,
                                             uint32_t startIndex, uint32_t primitiveCount) {
    gfx::Device* device = GetD3DDevice();
    if (!device) return kGenericFailure;
    // The base vertex is 0, so nothing is added to the indices before they select a vertex.
    gfx::HRESULT hr = device->DrawIndexedPrimitive(ToD3DPrimitiveType(kind), 0, minVertexIndex, vertexCount,
                                                   startIndex, primitiveCount);
    return hr < 0 ? hr : 0;
}

void CRenderer::BeginInstancedDraw(CVertexBuffer* instanceBuffer, uint32_t instanceCount) {
    gfx::Device* device = GetD3DDevice();
    if (!device) return;
    if (!instanceBuffer) {
        device->SetStreamSource(0, nullptr, 0, 0);
        return;
    }
    // Stream 0 supplies the indexed mesh, which is drawn instanceCount times, and stream 1 moves
    // on by one element per instance. The frequencies stay on the device until they are set back.
    device->SetStreamSourceFreq(0, gfx::D3DSTREAMSOURCE_INDEXEDDATA | instanceCount);
    device->SetStreamSource(1, instanceBuffer->GetD3DBuffer(), 0,
                            static_cast<uint32_t>(instanceBuffer->GetVertexSize()));
    device->SetStreamSourceFreq(1, gfx::D3DSTREAMSOURCE_INSTANCEDATA | 1u);
}

void CRenderer::EndInstancedDraw() {
    if (gfx::Device* device = GetD3DDevice()) {
        device->SetStreamSource(0, nullptr, 0, 0);
        if (m_instancing) {
            device->SetStreamSource(1, nullptr, 0, 0);
            // 1 is the ordinary frequency of a stream; with the instancing values left in place,
            // later draws would still be instanced.
            device->SetStreamSourceFreq(0, 1);
            device->SetStreamSourceFreq(1, 1);
        }
    }
    m_instancing = false;
}

// The reference is valid only until the next growth, which may move the vector. A slot used before
// still holds its old contents, so the caller has to fill it completely.
gfx::D3DVIEWPORT9& CRenderer::AllocateViewport() {
    ++m_viewportTop;
    if (static_cast<size_t>(m_viewportTop) >= m_viewports.size())
        m_viewports.resize(m_viewports.size() + kViewportGrowth, gfx::D3DVIEWPORT9{0, 0, 0, 0, 0.0f, 1.0f});
    return m_viewports[static_cast<size_t>(m_viewportTop)];
}

void CRenderer::PushViewport(uint32_t width, uint32_t height, float maxZ) {
    gfx::D3DVIEWPORT9& v = AllocateViewport();
    v = gfx::D3DVIEWPORT9{0, 0, width, height, 0.0f, maxZ};
    ApplyViewport();
}

void CRenderer::PopViewport() {
    if (m_viewportTop <= 0) return;   // the base viewport stays
    --m_viewportTop;
    ApplyViewport();
}

void CRenderer::ApplyViewport() {
    if (m_viewportTop < 0) return;
    if (gfx::Device* device = GetD3DDevice()) device->SetViewport(&m_viewports[static_cast<size_t>(m_viewportTop)]);
}

void CRenderer::UpdateBaseViewport(int32_t desktopWidth, int32_t desktopHeight) {
    if (m_viewports.empty()) return;
    m_viewports[0].Width = static_cast<uint32_t>(desktopWidth);
    m_viewports[0].Height = static_cast<uint32_t>(desktopHeight);
    // With another viewport on top the new size waits; it reaches the device when the stack is
    // popped back to the base.
    if (m_viewportTop == 0) ApplyViewport();
}

gfx::Surface* CRenderer::SurfaceOf(CTexture* texture) { return texture ? texture->GetD3DSurface() : nullptr; }

// Only saves; the new targets are bound afterwards with BindRenderTarget. Push, bind A, push, bind
// B leaves the device's surface saved and A on the stack: one pop binds A again, the next restores
// the device's surface. The stacks hold plain pointers, so a texture has to outlive its time on
// them.
void CRenderer::PushRenderTargets() {
    if (!m_backBufferSaved) {
        if (gfx::Device* device = GetD3DDevice()) device->GetRenderTarget(0, m_savedBackBuffer.put());
        m_backBufferSaved = true;
        return;
    }
    for (size_t i = 0; i < kTargetCount; ++i) m_targetStacks[i].push_back(m_currentTargets[i]);
}

// The index has to be from 0 to kTargetCount - 1. Direct3D 9 resets the viewport to the full
// target when slot 0 is set, so a smaller viewport has to be applied after this call.
void CRenderer::BindRenderTarget(int32_t index, CTexture* target) {
    if (gfx::Device* device = GetD3DDevice()) device->SetRenderTarget(static_cast<uint32_t>(index), SurfaceOf(target));
    m_currentTargets[static_cast<size_t>(index)] = target;
    m_targetsValid = true;
}

void CRenderer::PopRenderTargets() {
    // PushRenderTargets fills the stacks together, so the first one stands for the rest. Empty
    // means that the outermost push is being undone.
    if (m_targetStacks[0].empty()) {
        RestoreBackBuffer();
        m_backBufferSaved = false;
        m_targetsValid = false;
        m_currentTargets.fill(nullptr);
        return;
    }
    gfx::Device* device = GetD3DDevice();
    for (size_t i = 0; i < kTargetCount; ++i) {
        std::vector<CTexture*>& stack = m_targetStacks[i];
        CTexture* top = stack.empty() ? nullptr : stack.back();
        // A target that is bound already is not set again, unless m_targetsValid says that
        // m_currentTargets may not match the device.
        if (top != m_currentTargets[i] || !m_targetsValid) {
            if (device) device->SetRenderTarget(static_cast<uint32_t>(i), SurfaceOf(top));
            m_currentTargets[i] = top;
        }
        if (!stack.empty()) stack.pop_back();
    }
    m_targetsValid = true;
}

void CRenderer::RestoreBackBuffer() {
    if (gfx::Device* device = GetD3DDevice()) {
        for (uint32_t i = 1; i < kTargetCount; ++i) device->SetRenderTarget(i, nullptr);
        device->SetRenderTarget(0, m_savedBackBuffer.get());
    }
    // Direct3D 9 cannot reset a device while a reference to its back buffer is held, so the
    // reference is given up as soon as the surface is bound again.
    m_savedBackBuffer.reset();
}

// Saves and binds in one step, unlike the colour targets. Pushing D1 and then D2 leaves D1 on the
// stack; the first pop binds D1, the second restores the surface the device had.
void CRenderer::PushDepthTarget(CTexture* target) {
    gfx::Device* device = GetD3DDevice();
    if (!m_depthStencilSaved) {
        if (device) device->GetDepthStencilSurface(m_savedDepthStencil.put());
        m_depthStencilSaved = true;
    } else {
        m_depthStack.push_back(m_currentDepth);
    }
    // The surface bound through the renderer already is not bound again.
    if (target == m_currentDepth && m_depthValid) return;
    // A first push of null gets here too: m_currentDepth is also null then, but m_depthValid is
    // still false, so the device's own depth surface is really unbound.
    if (device) device->SetDepthStencilSurface(SurfaceOf(target));
    m_currentDepth = target;
    m_depthValid = true;
}

void CRenderer::PopDepthTarget() {
    gfx::Device* device = GetD3DDevice();
    if (m_depthStack.empty()) {
        if (device) device->SetDepthStencilSurface(m_savedDepthStencil.get());
        m_savedDepthStencil.reset();
        m_depthStencilSaved = false;
        m_depthValid = false;
        m_currentDepth = nullptr;
        return;
    }
    CTexture* top = m_depthStack.back();
    if (top != m_currentDepth || !m_depthValid) {
        if (device) device->SetDepthStencilSurface(SurfaceOf(top));
        m_currentDepth = top;
        m_depthValid = true;
    }
    m_depthStack.pop_back();
}

Result CRenderer::BeginRenderToTexture(CTexture* texture, float red, float green, float blue, float alpha) {
    if (Failed(BeginRenderToSurface(texture))) return kGenericFailure;
    m_inScene = true;
    GetD3DDevice()->BeginScene();
    // Covers the whole texture, because BeginRenderToSurface has pushed a viewport of its size.
    Clear(kClearDepth | kClearTarget, red, green, blue, alpha, 1.0f);
    return kOk;
}

// Draws go to an offscreen target, and EndRenderToTexture copies them into the texture. There is
// one set of saved surfaces, so a second begin has to wait for the end of the first. The depth
// surface in use stays bound, and Direct3D 9 needs it to be at least as large as the colour
// target.
Result CRenderer::BeginRenderToSurface(CTexture* texture) {
    gfx::Device* device = GetD3DDevice();
    if (!device || !texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return kGenericFailure;
    gfx::Ref<gfx::Surface> offscreen, color, depth;
    const auto width = static_cast<uint32_t>(texture->GetWidth());
    const auto height = static_cast<uint32_t>(texture->GetHeight());
    // The surfaces obtained before a failing call go again, so a failure leaves no trace.
    if (Failed(device->CreateRenderTarget(width, height, gfx::D3DFMT_A8R8G8B8, offscreen.put())))
        return kGenericFailure;
    if (Failed(device->GetRenderTarget(0, color.put()))) return kGenericFailure;
    // Direct3D 9 answers with an error when no depth surface is bound, so rendering to a texture
    // needs one.
    if (Failed(device->GetDepthStencilSurface(depth.put()))) return kGenericFailure;
    m_rttOffscreen = std::move(offscreen);
    m_rttSavedColor = std::move(color);
    m_rttSavedDepth = std::move(depth);
    device->SetRenderTarget(0, m_rttOffscreen.get());
    PushViewport(width, height, 1.0f);
    return kOk;
}

Result CRenderer::EndRenderToTexture(CTexture* texture) {
    // An end without a begin stops here, before it could pop a viewport that belongs to another
    // caller.
    if (!m_rttOffscreen) return kGenericFailure;
    gfx::Device* device = GetD3DDevice();
    PopViewport();
    if (device) {
        // GetRenderTargetData copies into system memory and needs a destination of the same size
        // and format as the offscreen target, here A8R8G8B8. Without a texture or a surface the
        // copy is left out, and the old targets are still restored.
        if (texture && texture->GetD3DSurface())
            device->GetRenderTargetData(m_rttOffscreen.get(), texture->GetD3DSurface());
        device->SetRenderTarget(0, m_rttSavedColor.get());
        device->SetDepthStencilSurface(m_rttSavedDepth.get());
    }
    m_rttSavedDepth.reset();
    m_rttSavedColor.reset();
    m_rttOffscreen.reset();
    return kOk;
}

void CRenderer::SetNamedFloat(const std::string& name, float value) { m_namedFloats[name] = value; }

bool CRenderer::GetNamedFloat(const std::string& name, float& value) const {
    auto it = m_namedFloats.find(name);
    // The output is left alone when the name is unknown, so a caller can put a fallback there
    // first. Single floats and groups of four live in separate maps, and one name may be in both.
    if (it == m_namedFloats.end()) return false;
    value = it->second;
    return true;
}

void CRenderer::SetNamedFloatFour(const std::string& name, const float values[4]) {
    m_namedFloatFours[name] = {values[0], values[1], values[2], values[3]};
}

bool CRenderer::GetNamedFloatFour(const std::string& name, float values[4]) const {
    auto it = m_namedFloatFours.find(name);
    if (it == m_namedFloatFours.end()) return false;
    for (int i = 0; i < 4; ++i) values[i] = it->second[static_cast<size_t>(i)];
    return true;
}

}  // namespace brisko
