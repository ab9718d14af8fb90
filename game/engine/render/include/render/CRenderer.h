/*
 * Keeps the rendering state shared by the engine's drawing code and wraps the device calls that
 * act on it. Changes of viewport and of colour or depth target go through stacks, so nested passes
 * must pop what they push, in reverse order. The matrices, lighting context, switches and counters
 * are simply stored: their setters touch no device state, and readers pick the values up later.
 * Named values form a separate channel, looked up by text. Code reaches the object through Get and
 * has to allow for a null result.
 */
#pragma once
// The one renderer object: global rendering switches as properties, the per-frame state other
// parts read (matrices, lighting context, viewport and target stacks, named shader values) and
// the device calls the engine must not make directly (clears, draws, instanced streams).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CMatrix.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "platform/gfx/Resources.h"

namespace brisko {

class CLightingContext;
class CRenderQueue;
class CShaderEffect;
class CTexture;
class CVertexBuffer;

enum ERenderPipeline : int32_t {
    RENDER_PIPELINE_None = 0,
    RENDER_PIPELINE_Minimal = 1,
    RENDER_PIPELINE_Default = 2,
    RENDER_PIPELINE_Flexible = 3,
};
enum EFrame2dRenderMode : int32_t {
    FRAME_2D_RENDER_MODE_Hide = 0,
    FRAME_2D_RENDER_MODE_Normal = 1,
    FRAME_2D_RENDER_MODE_ShowSolid = 2,
    FRAME_2D_RENDER_MODE_ShowDotted = 3,
};
const CStringConverterEnum& RenderPipelineConverter();
const CSerializerEnum& RenderPipelineSerializer();
const CStringConverterEnum& Frame2dRenderModeConverter();
const CSerializerEnum& Frame2dRenderModeSerializer();

// Engine clear flags.
enum : uint32_t { kClearDepth = 1, kClearTarget = 2, kClearStencil = 4 };
// Engine primitive kinds.
enum : int32_t {
    // These kinds count from 0 while Direct3D's primitive types count from 1, so a triangle list
    // is 3 here and 4 there. Convert with ToD3DPrimitiveType instead of casting.
    kPrimitivePointList = 0,
    kPrimitiveLineList = 1,
    kPrimitiveLineStrip = 2,
    kPrimitiveTriangleList = 3,
    kPrimitiveTriangleStrip = 4,
    kPrimitiveTriangleFan = 5,
};

class CRenderer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderer, CBaseClass)
public:
    // Colour-target indices the stacks keep.
    static constexpr int32_t kTargetCount = 4;
    static constexpr int32_t kInitialViewports = 20;
    // Growth is in steps: a stack of 20 entries that runs full goes to 30.
    static constexpr int32_t kViewportGrowth = 10;

    CRenderer();
    ~CRenderer() override;

    // The renderer, or null before the factory ran (and after Uninitialize).
    static CRenderer* Get();

    Result Initialize() override;
    Result Uninitialize() override;

    // Clearing and drawing on the current device.
    gfx::HRESULT Clear(uint32_t flags, float red, float green, float blue, float alpha, float depth);
    // The flags are the engine's bits, not Direct3D's. Depth is 1 and target is 2 here, whereas
    // D3DCLEAR_TARGET is 1 and D3DCLEAR_ZBUFFER is 2, so mixing the two sets would clear the wrong
    // surface. Depth and colour together are 3 in both.
    gfx::HRESULT ClearTarget(uint32_t flags, const CColor& color, float depth);
    gfx::HRESULT DrawPrimitive(int32_t kind, uint32_t startVertex, uint32_t primitiveCount);
    gfx::HRESULT DrawIndexedPrimitive(int32_t kind, uint32_t minVertexIndex, uint32_t vertexCount, uint32_t startIndex,
                                 uint32_t primitiveCount);
    // Pair this with EndInstancedDraw before any ordinary draw, because stream settings on a
    // Direct3D 9 device stay in force until they are changed.
    void BeginInstancedDraw(CVertexBuffer* instanceBuffer, uint32_t instanceCount);
    void EndInstancedDraw();
    static gfx::D3DPRIMITIVETYPE ToD3DPrimitiveType(int32_t kind);
    // D3DCOLOR holds alpha in its top byte although alpha is the last argument here: opaque red,
    // given as (1, 0, 0, 1), is 0xFFFF0000.
    static gfx::D3DCOLOR PackColor(float red, float green, float blue, float alpha);

    // Viewport stack.
    gfx::D3DVIEWPORT9& AllocateViewport();
    void PushViewport(uint32_t width, uint32_t height, float maxZ);
    // Lowers the top index and applies the new top.
    void PopViewport();
    // Applies the entry at the top index to the device.
    void ApplyViewport();
    void UpdateBaseViewport(int32_t desktopWidth, int32_t desktopHeight);
    int32_t GetViewportTop() const { return m_viewportTop; }
    // Counts the allocated entries, including unused ones above the top. The depth in use is the
    // top index plus one.
    size_t GetViewportCapacity() const { return m_viewports.size(); }
    const gfx::D3DVIEWPORT9& GetViewport(int32_t index) const { return m_viewports[static_cast<size_t>(index)]; }
    // Needs at least one pushed viewport, since a top of -1 becomes a huge unsigned index. Do not
    // keep the reference across a push: growing the vector can move its entries.
    gfx::D3DVIEWPORT9& GetTopViewport() { return m_viewports[static_cast<size_t>(m_viewportTop)]; }

    // Colour and depth target stacks; the objects are textures whose level-0 surface is bound.
    void PushRenderTargets();
    void PopRenderTargets();
    void RestoreBackBuffer();
    // Pushes the current depth target (the first push keeps the device's depth-stencil surface),
    // then binds the texture's surface as the depth target and makes it current.
    void PushDepthTarget(CTexture* target);
    // Call once for each PushDepthTarget, so that the target current before that push becomes
    // current again.
    void PopDepthTarget();
    // Binds a texture's surface (or none) on a colour index and records it as current.
    void BindRenderTarget(int32_t index, CTexture* target);
    // The index must be 0 to 3; it is not checked. Null means that no texture is recorded for that
    // index.
    CTexture* GetCurrentRenderTarget(int32_t index) const { return m_currentTargets[static_cast<size_t>(index)]; }
    CTexture* GetCurrentDepthTarget() const { return m_currentDepth; }
    size_t GetRenderTargetStackSize(int32_t index) const { return m_targetStacks[static_cast<size_t>(index)].size(); }
    size_t GetDepthStackSize() const { return m_depthStack.size(); }
    bool AreTargetsValid() const { return m_targetsValid; }
    bool IsBackBufferSaved() const { return m_backBufferSaved; }
    bool IsDepthStencilSaved() const { return m_depthStencilSaved; }

    // Render to texture (snapshots).
    Result BeginRenderToTexture(CTexture* texture, float red, float green, float blue, float alpha);
    Result BeginRenderToSurface(CTexture* texture);
    Result EndRenderToTexture(CTexture* texture);
    bool IsInScene() const { return m_inScene; }
    // Only records the flag and does not begin or end a scene on the device, so whoever makes
    // those calls must keep it in step.
    void SetInScene(bool inScene) { m_inScene = inScene; }

    // Named shader values.
    void SetNamedFloat(const std::string& name, float value);
    // The result tells a missing name apart from a stored 0.0, which the value alone could not do.
    bool GetNamedFloat(const std::string& name, float& value) const;
    // The parameter is really a pointer, so the compiler does not enforce the 4; the caller must
    // supply four readable floats.
    void SetNamedFloatFour(const std::string& name, const float values[4]);
    bool GetNamedFloatFour(const std::string& name, float values[4]) const;

    // Per-frame state.
    const CMatrix& GetProjectionMatrix() const { return m_projection; }
    const CMatrix& GetViewMatrix() const { return m_view; }
    const CMatrix& GetWorldMatrix() const { return m_world; }
    // The three matrices are stored independently and no combined product is kept here, so they
    // can be set in any order.
    void SetProjectionMatrix(const CMatrix& m) { m_projection = m; }
    void SetViewMatrix(const CMatrix& m) { m_view = m; }
    void SetWorldMatrix(const CMatrix& m) { m_world = m; }
    CLightingContext* GetLightingContext() const { return m_lightingContext; }
    // Stores the bare pointer without taking a reference. The context must outlive its use here,
    // or be replaced or set to null first.
    void SetLightingContext(CLightingContext* context) { m_lightingContext = context; }
    bool GetInstancing() const { return m_instancing; }
    void SetInstancing(bool on) { m_instancing = on; }
    const std::string& GetFpsText() const { return m_fpsText; }
    void SetFpsText(const std::string& text) { m_fpsText = text; }
    CRenderQueue* GetRenderQueue() const { return m_renderQueue; }

    // Properties.
    bool GetForceWireframe() const { return m_forceWireframe; }
    void SetForceWireframe(bool v) { m_forceWireframe = v; }
    ERenderPipeline GetPipeline() const { return m_pipeline; }
    void SetPipeline(ERenderPipeline v) { m_pipeline = v; }
    EFrame2dRenderMode GetFrame2dRenderMode() const { return m_frame2dRenderMode; }
    void SetFrame2dRenderMode(EFrame2dRenderMode v) { m_frame2dRenderMode = v; }
    bool GetIsFrame2dPickingActivated() const { return m_isFrame2dPickingActivated; }
    void SetIsFrame2dPickingActivated(bool v) { m_isFrame2dPickingActivated = v; }
    bool GetShowFPS() const { return m_showFPS; }
    void SetShowFPS(bool v) { m_showFPS = v; }
    int32_t GetDrawIndexedCount() const { return m_drawIndexedCount; }
    // Overwrites the count instead of adding to it, so passing 0 restarts the tally.
    void SetDrawIndexedCount(int32_t v) { m_drawIndexedCount = v; }
    int32_t GetPrimitiveCount() const { return m_primitiveCount; }
    void SetPrimitiveCount(int32_t v) { m_primitiveCount = v; }
    bool GetShowSceneStatistics() const { return m_showSceneStatistics; }
    void SetShowSceneStatistics(bool v) { m_showSceneStatistics = v; }
    bool GetShowUserDefineMessage() const { return m_showUserDefineMessage; }
    void SetShowUserDefineMessage(bool v) { m_showUserDefineMessage = v; }
    CColor GetAmbient() const { return m_ambient; }
    void SetAmbient(CColor v) { m_ambient = v; }
    bool GetUseAmbientFromLights() const { return m_useAmbientFromLights; }
    void SetUseAmbientFromLights(bool v) { m_useAmbientFromLights = v; }
    // Not inline, unlike GetVisualTuning: CShaderEffect is only declared in this header, and
    // converting the held base object to it needs the full type.
    CShaderEffect* GetDefaultMeshShader() const;
    void SetDefaultMeshShader(CShaderEffect* effect);
    CBaseClass* GetVisualTuning() const { return m_visualTuning.Get(); }
    void SetVisualTuning(CBaseClass* tuning) { m_visualTuning.Set(tuning); }
    bool GetUseRenderQueue() const { return m_useRenderQueue; }
    void SetUseRenderQueue(bool v) { m_useRenderQueue = v; }

private:
    void ResetState();
    static gfx::Surface* SurfaceOf(CTexture* texture);

    bool m_forceWireframe = false;
    // The starting pipeline is Flexible (3), not the one whose name is Default (2).
    ERenderPipeline m_pipeline = RENDER_PIPELINE_Flexible;
    EFrame2dRenderMode m_frame2dRenderMode = FRAME_2D_RENDER_MODE_Normal;
    bool m_isFrame2dPickingActivated = true;
    bool m_showFPS = false;
    int32_t m_drawIndexedCount = 0;
    int32_t m_primitiveCount = 0;
    bool m_showSceneStatistics = false;
    bool m_showUserDefineMessage = false;
    CColor m_ambient{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_useAmbientFromLights = true;
    CObjectRef m_defaultMeshShader;
    CObjectRef m_visualTuning;
    bool m_useRenderQueue = true;

    CLightingContext* m_lightingContext = nullptr;
    // Render to texture: the targets bound when it began and the offscreen colour target.
    gfx::Ref<gfx::Surface> m_rttSavedColor, m_rttSavedDepth, m_rttOffscreen;
    // Counted references keep the saved surfaces alive while other targets are bound. They must be
    // let go before a device reset, which Direct3D 9 refuses while default-pool surfaces are still
    // held.
    gfx::Ref<gfx::Surface> m_savedBackBuffer;
    gfx::Ref<gfx::Surface> m_savedDepthStencil;
    std::vector<gfx::D3DVIEWPORT9> m_viewports;
    // An index, not a count: -1 is an empty stack and 0 means one entry. After two pushes and one
    // pop it is 0.
    int32_t m_viewportTop = -1;
    std::string m_fpsText;
    CMatrix m_projection, m_view, m_world;
    bool m_instancing = false;
    bool m_inScene = false;
    std::map<std::string, float> m_namedFloats;
    // Kept apart from the single floats, so one name can hold a float and a group of four at the
    // same time.
    std::map<std::string, std::array<float, 4>> m_namedFloatFours;
    CRenderQueue* m_renderQueue = nullptr;
    // One stack for each colour index. The pointers are not counted, so a texture must stay alive
    // until its entry has been popped.
    std::array<std::vector<CTexture*>, kTargetCount> m_targetStacks;
    // The braces set all four pointers to null; without them the pointers would start with
    // indeterminate values.
    std::array<CTexture*, kTargetCount> m_currentTargets{};
    bool m_backBufferSaved = false;
    bool m_targetsValid = false;
    // Holds uncounted pointers like the colour stacks, with the same demand on texture lifetime.
    std::vector<CTexture*> m_depthStack;
    CTexture* m_currentDepth = nullptr;
    bool m_depthStencilSaved = false;
    bool m_depthValid = false;
};

}  // namespace brisko
