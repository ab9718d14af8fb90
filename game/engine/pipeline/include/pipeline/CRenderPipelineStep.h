/*
 * Describes a unit of drawing work through properties and carries it out when a pipeline calls
 * Execute. Output names are resolved to textures held in m_outputs, and the chosen action is
 * reached through a pointer to a member function. The light passes share member lists of lights
 * and draw them with either a volume mesh or a quad. What differs between light types is passed to
 * them as function pointers, so that the drawing code can be shared.
 */
#pragma once
// One step of a render pipeline: the targets it draws into, what it clears, which lights it uses
// and the one action it performs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "platform/gfx/Types.h"

namespace brisko {

class CMeshInstance;
class CRenderPipeline;
class CSceneLight;
class CShader;
class CShaderEffect;
class CTexture;
class CVertexBuffer;

// The numbers are written out, so adding an action in the middle does not renumber the others. A
// new action also needs an operation that performs it.
enum ERenderPipelineAction : int32_t {
    RENDER_PIPELINE_ACTION_None = 0,
    RENDER_PIPELINE_ACTION_RenderScene = 1,
    RENDER_PIPELINE_ACTION_RenderSceneTransparent = 2,
    RENDER_PIPELINE_ACTION_RenderSceneDepthAndWorldPos = 3,
    RENDER_PIPELINE_ACTION_RenderSceneGizmos = 4,
    RENDER_PIPELINE_ACTION_RenderForEachLight = 5,
    RENDER_PIPELINE_ACTION_RenderForEachLightUsingArrays = 6,
    RENDER_PIPELINE_ACTION_RenderQuad = 7,
    RENDER_PIPELINE_ACTION_RenderQuadWithVertexShader = 8,
    RENDER_PIPELINE_ACTION_RenderGrid = 9,
    RENDER_PIPELINE_ACTION_RenderEditionContext = 10,
    RENDER_PIPELINE_ACTION_Custom = 11,
};
const CStringConverterEnum& RenderPipelineActionConverter();
const CSerializerEnum& RenderPipelineActionSerializer();

// One vertex of the full-screen quad: position x, y, z, w and texture coordinates u, v.
struct QuadVertex {
    // Six floats of 4 bytes make 24 bytes, the value of kQuadStride. A field added here has to
    // change the stride too, or the vertices would be read at the wrong offsets.
    float x, y, z, w, u, v;
};

class CRenderPipelineStep : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderPipelineStep, CBaseClass)
public:
    // Sizes m_outputs and matches the four textures that BindRenderTargets takes, so these have to
    // change together.
    static constexpr int32_t kOutputSlots = 4;
    static constexpr int32_t kQuadStride = 24;

    CRenderPipelineStep() { BRISKO_CONSTRUCT_CLASS(); }
    ~CRenderPipelineStep() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void Execute(CRenderPipeline* pipeline);
    void ResolveOutputTargets();
    std::string ResolveInputAlias(const std::string& name) const;
    // Both results come back through the references, so the caller supplies the two variables.
    void GetOutputSize(int32_t& width, int32_t& height) const;
    // The effect may be null: the step's own quad actions call this function and the next one that
    // way.
    void RenderQuad(CShaderEffect* effect);
    void RenderQuadWithVertexShader(CShaderEffect* effect);
    // Like the other fill function it returns an HRESULT, in which a negative value means failure,
    // so the buffer holds the new quad just when the result is not negative.
    gfx::HRESULT FillScreenQuad();
    gfx::HRESULT FillClipSpaceQuad();
    void BindRenderTargets(CTexture* t0, CTexture* t1, CTexture* t2, CTexture* t3);
    void RenderSceneTransparentAction();
    // The deferred lights of the renderer's lighting context (spot, point, then directional).
    void RenderForEachLight();
    void RenderShadowMap(CSceneLight* light);

    // How a light pass sets its effect's parameters; the stencil counter only for diffuse passes.
    using ParameterSetter = void (*)(CSceneLight* light, CShaderEffect* effect, bool shadows, uint32_t* stencilId);
    // Whether the camera is inside a light's volume.
    using InsideTest = bool (*)(CSceneLight* light, float range, const CVector3& camera, float nearPlane);
    // Volume scale of a light in its local frame.
    using VolumeScale = CVector3 (*)(CSceneLight* light, float range);

    ERenderPipelineAction GetAction() const { return m_action; }
    // The action and m_operation describe the same choice, so m_action should be changed through
    // here and not directly.
    void SetAction(ERenderPipelineAction value);
    bool GetIsActive() const { return m_isActive; }
    void SetIsActive(bool v) { m_isActive = v; }
    std::string GetCustomAction() const { return m_customAction; }
    // Taken by value and moved, so a caller that passes a temporary string pays for no extra copy.
    void SetCustomAction(std::string v) { m_customAction = std::move(v); }
    CShader* GetShader() const;
    void SetShader(CShader* shader);
    CColor GetClearColor() const { return m_clearColor; }
    void SetClearColor(CColor v) { m_clearColor = v; }
    bool GetClearTarget() const { return m_clearTarget; }
    void SetClearTarget(bool v) { m_clearTarget = v; }
    bool GetClearZBuffer() const { return m_clearZBuffer; }
    void SetClearZBuffer(bool v) { m_clearZBuffer = v; }
    bool GetClearStencil() const { return m_clearStencil; }
    void SetClearStencil(bool v) { m_clearStencil = v; }
    bool GetUseDefaultLighting() const { return m_useDefaultLighting; }
    void SetUseDefaultLighting(bool v) { m_useDefaultLighting = v; }
    bool GetUseBackgroundColor() const { return m_useBackgroundColor; }
    void SetUseBackgroundColor(bool v) { m_useBackgroundColor = v; }
    float GetQuadZDepth() const { return m_quadZDepth; }
    void SetQuadZDepth(float v) { m_quadZDepth = v; }
    float GetQuadWDepth() const { return m_quadWDepth; }
    void SetQuadWDepth(float v) { m_quadWDepth = v; }
    // Element operations of the two string arrays.
#define BRISKO_STEP_STRING_ARRAY(Name, Plural, member)                                                             \
    void Add##Name(std::string v) { member.push_back(std::move(v)); }                                      \
    void Clear##Plural() { member.clear(); }                                                              \
    int32_t Get##Name##Count() const { return static_cast<int32_t>(member.size()); }                       \
    std::string Get##Name##At(int32_t i) const {                                                           \
        return i >= 0 && i < Get##Name##Count() ? member[static_cast<size_t>(i)] : std::string();          \
    }                                                                                                      \
    void Insert##Name(int32_t i, std::string v) {                                                          \
        if (i < 0 || i > Get##Name##Count()) i = Get##Name##Count();                                       \
        member.insert(member.begin() + i, std::move(v));                                                   \
    }                                                                                                      \
    void Remove##Name##At(int32_t i) {                                                                     \
        if (i >= 0 && i < Get##Name##Count()) member.erase(member.begin() + i);                            \
    }                                                                                                      \
    void Reserve##Plural(int32_t n) {                                                                     \
        if (n > 0) member.reserve(static_cast<size_t>(n));                                                 \
    }                                                                                                      \
    void Set##Name##At(int32_t i, std::string v) {                                                         \
        if (i >= 0 && i < Get##Name##Count()) member[static_cast<size_t>(i)] = std::move(v);               \
    }
    // Each use makes a family such as AddOutputTargetName and ClearOutputTargetNames for one
    // vector. Reading at a bad index gives an empty string, while setting or removing there does
    // nothing. Inserting at a bad index appends: with 2 names, inserting at 7 puts the new one at
    // index 2, but setting index 2 changes nothing. Reserving zero or fewer is ignored.
    BRISKO_STEP_STRING_ARRAY(OutputTargetName, OutputTargetNames, m_outputNames)
    BRISKO_STEP_STRING_ARRAY(InputTargetAlias, InputTargetAliases, m_inputAliases)
#undef BRISKO_STEP_STRING_ARRAY
    std::vector<std::string>& OutputTargetNames() { return m_outputNames; }
    // The non-const overload gives out the vector itself. Names edited through it leave the
    // textures in m_outputs as they were until the outputs are resolved again.
    const std::vector<std::string>& OutputTargetNames() const { return m_outputNames; }
    std::vector<std::string>& InputTargetAliases() { return m_inputAliases; }
    CBaseClass* GetEditionPreferences() const { return m_editionPreferences.Get(); }
    void SetEditionPreferences(CBaseClass* p) { m_editionPreferences.Set(p); }

    // The slot is not checked and must be 0 to 3; a negative value would turn into a huge index in
    // the cast. A slot without a texture gives null.
    CTexture* GetOutputTarget(int32_t slot) const { return m_outputs[static_cast<size_t>(slot)]; }
    CVertexBuffer* GetQuadBuffer() const { return m_quad; }
    uint32_t GetStencilId() const { return m_stencilId; }

private:
    using Operation = void (CRenderPipelineStep::*)();
    // From here on, the functions without parameters that return nothing fit the Operation type,
    // so the step can store a pointer to one of them.
    void Clear();
    void SelectLighting();
    void RenderSceneAction();
    void RenderDepthAndWorldPosAction();
    // An Operation takes no argument, so this wrapper supplies the null effect that RenderQuad
    // expects when no caller chose one.
    void RenderQuadAction() { RenderQuad(nullptr); }
    void RenderQuadWithVertexShaderAction() { RenderQuadWithVertexShader(nullptr); }
    // Gives an action without drawing a real function to point at, so calling it needs no special
    // case.
    void DrawNothing() {}
    void CustomAction();
    void DrawQuad(CShaderEffect* effect, bool clipSpace);
    int32_t OutputCount() const;
    void ClipQuadSize(float& width, float& height) const;
    // The filter is a plain function pointer and cannot capture anything, which is why its float
    // comes in as a separate argument. The two counts are returned through references, one for the
    // diffuse and one for the specular list.
    void CollectLights(int32_t type, bool (*filter)(CSceneLight*, float), float argument, size_t& diffuseCount,
                       size_t& specularCount);
    void RenderSpotLights(bool shadows, bool optimisation);
    void RenderPointLights(bool shadows, bool optimisation);
    void RenderDirectionalLights(bool shadows);
    // A camera inside a light's volume sees none of its front faces, so such lights cannot be
    // drawn like those seen from outside. The test sorts the two kinds apart, and m_insideLights
    // and m_outsideLights hold them.
    void RenderLightsWithVolumes(const std::vector<CSceneLight*>& lights, size_t count, CShaderEffect* effect,
                                 InsideTest test, bool specular, VolumeScale scale, ParameterSetter setter,
                                 bool shadows, CMeshInstance* volume);
    // Takes no inside test, unlike the function above, so the lights passed in need no further
    // sorting here.
    void RenderLightVolumes(const std::vector<CSceneLight*>& lights, size_t count, CShaderEffect* effect,
                            bool specular, VolumeScale scale, ParameterSetter setter, bool shadows,
                            CMeshInstance* volume);
    // A quad has no place or size that depends on the light, so the quad passes need neither a
    // volume mesh nor a scale. The setter alone carries what is special to the light.
    void RenderLightsWithScreenQuad(const std::vector<CSceneLight*>& lights, size_t count, CShaderEffect* effect,
                                    ParameterSetter setter, bool shadows);
    void RenderLightsWithClipSpaceQuad(const std::vector<CSceneLight*>& lights, size_t count, CShaderEffect* effect,
                                       ParameterSetter setter, bool shadows);
    // The effect of a deferred pass, or null (reported once per step and shader).
    CShaderEffect* DeferredShader(int32_t which);

    // A new step is active, but its action is None and it clears nothing until the clear flags are
    // set.
    bool m_isActive = true;
    ERenderPipelineAction m_action = RENDER_PIPELINE_ACTION_None;
    std::string m_customAction;
    CObjectRef m_shader;
    CColor m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_clearTarget = false;
    bool m_clearZBuffer = false;
    bool m_clearStencil = false;
    bool m_useDefaultLighting = false;
    bool m_useBackgroundColor = false;
    // With w at 1 the perspective divide leaves z as it is: 0 / 1 = 0. Changing w alone therefore
    // also changes the resulting depth as soon as z is not zero.
    float m_quadZDepth = 0.0f;
    float m_quadWDepth = 1.0f;
    std::vector<std::string> m_outputNames;
    std::vector<std::string> m_inputAliases;
    CObjectRef m_editionPreferences;

    // Starts with four null entries. These are plain pointers, so they go stale when the textures
    // are recreated and have to be resolved again.
    std::array<CTexture*, kOutputSlots> m_outputs{};
    CRenderPipeline* m_pipeline = nullptr;
    // Working lists for the light passes. As members they can keep their memory from one frame to
    // the next, but the light pointers in them are good just for the render that collected them.
    std::vector<CSceneLight*> m_diffuseLights, m_specularLights, m_insideLights, m_outsideLights;
    // Diffuse passes hand the address of a counter to their parameter setter, which can advance it
    // from light to light; specular passes have no use for it.
    uint32_t m_stencilId = 0;
    // Null until an operation has been chosen. Calling through a null member pointer is undefined,
    // so it has to be set or tested before use.
    Operation m_operation = nullptr;
    CVertexBuffer* m_quad = nullptr;
    // Remembers that the warning was given, so a step that runs every frame does not repeat it
    // every frame.
    bool m_warnedExtraOutputs = false;
    // One number covers all the deferred shaders, with a bit for each: the shader with index 4 has
    // the bit 1 << 4 = 16. Six shaders fit easily into the 32 bits.
    uint32_t m_warnedMissingShaders = 0;
};

}  // namespace brisko
