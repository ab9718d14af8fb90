/*
 * Holds the settings and the working state with which a scene graph is drawn. Targets and steps
 * sit in ordered reference arrays and shaders in single references, with named shader accessors
 * that forward to indexed ones. The viewport hands in the scene graph and the callback before a
 * render; during it the m_current pointers say which viewport, step and output are being worked
 * on. The light volume meshes are kept here too, so that the steps can share them.
 */
#pragma once
// A data-driven way of drawing a scene graph: named render targets, an ordered list of steps and
// the shaders the deferred lighting uses. Several viewports may share one pipeline, each with its
// own textures; while a pipeline renders it is the current one.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

// Forward declarations are enough because this header just passes and stores pointers to these
// types. Code that uses their members has to include their headers.
class CMesh;
class CMeshInstance;
class CPackage;
class CRenderPipelineStep;
class CRenderPipelineTarget;
class CRenderPipelineViewport;
class CSceneGraph;
class CShaderEffect;
class CTexture;
class IRenderPipelineCallback;

class CRenderPipeline : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CRenderPipeline, CBaseClass)
public:
    // The six deferred-light shaders, in property order.
    enum EDeferredShader : int32_t {
        // The values index m_deferredShaders, so their order and the array must stay in step. Each
        // light type has its diffuse shader at an even number and its specular one right after:
        // point is 2 and 3, spot is 4 and 5.
        kDiffuseDirectional = 0,
        kSpecularDirectional,
        kDiffusePoint,
        kSpecularPoint,
        kDiffuseSpot,
        kSpecularSpot,
        kDeferredShaderCount
    };
    // Largest side of a target texture.
    static constexpr int32_t kMaxTargetSize = 8192;

    CRenderPipeline() { BRISKO_CONSTRUCT_CLASS(); }
    ~CRenderPipeline() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Draws the scene graph through every step into the viewport's textures.
    void Render(CRenderPipelineViewport* viewport);
    void BeginTargets(CRenderPipelineViewport* viewport);
    void EndTargets();
    bool CurrentStepHasOutputs() const;
    // Static, so that drawing code can ask for the running pipeline without having been handed it.
    static CRenderPipeline* GetCurrent();

    // (Re)creates all textures of a viewport for this pipeline.
    void CreateTargets(CRenderPipelineViewport* viewport);
    CTexture* CreateTargetTexture(CRenderPipelineTarget* target, int32_t width, int32_t height);
    // The texture of the viewport being drawn for a target name ("CURRENT": the current output).
    CTexture* FindTarget(const std::string& name, bool resolveAliases) const;

    // Targets and Steps.
    int32_t GetTargetCount() const { return static_cast<int32_t>(m_targets.Count()); }
    CRenderPipelineTarget* GetTargetAt(int32_t index) const;
    void AddTarget(CRenderPipelineTarget* target);
    void SetTargetAt(int32_t index, CRenderPipelineTarget* target);
    void InsertTarget(int32_t index, CRenderPipelineTarget* target);
    void RemoveTargetAt(int32_t index);
    void ClearTargets() { m_targets.Clear(); }
    int32_t GetStepCount() const { return static_cast<int32_t>(m_steps.Count()); }
    CRenderPipelineStep* GetStepAt(int32_t index) const;
    void AddStep(CRenderPipelineStep* step);
    void SetStepAt(int32_t index, CRenderPipelineStep* step);
    void InsertStep(int32_t index, CRenderPipelineStep* step);
    void RemoveStepAt(int32_t index);
    void ClearSteps() { m_steps.Clear(); }

    CShaderEffect* GetDeferredShader(int32_t which) const;
    // The index is an EDeferredShader value, from 0 up to but not including kDeferredShaderCount.
    void SetDeferredShader(int32_t which, CShaderEffect* effect);
// Makes a named getter and setter that forward to the indexed pair.
// DeferredDiffusePointLightShader, for example, becomes a Get and a Set function that both pass
// kDiffusePoint, index 2. The macro is undefined after its last use so that it does not reach
// files including this header.
#define BRISKO_DEFERRED_SHADER_ACCESSORS(Name, which)                             \
    CShaderEffect* Get##Name() const { return GetDeferredShader(which); }       \
    void Set##Name(CShaderEffect* effect) { SetDeferredShader(which, effect); }
    BRISKO_DEFERRED_SHADER_ACCESSORS(DeferredDiffuseDirectionalLightShader, kDiffuseDirectional)
    BRISKO_DEFERRED_SHADER_ACCESSORS(DeferredSpecularDirectionalLightShader, kSpecularDirectional)
    BRISKO_DEFERRED_SHADER_ACCESSORS(DeferredDiffusePointLightShader, kDiffusePoint)
    BRISKO_DEFERRED_SHADER_ACCESSORS(DeferredSpecularPointLightShader, kSpecularPoint)
    BRISKO_DEFERRED_SHADER_ACCESSORS(DeferredDiffuseSpotLightShader, kDiffuseSpot)
    BRISKO_DEFERRED_SHADER_ACCESSORS(DeferredSpecularSpotLightShader, kSpecularSpot)
#undef BRISKO_DEFERRED_SHADER_ACCESSORS
    CShaderEffect* GetDefaultShadowShader() const;
    // The default shaders are stored through SetRef in a CObjectRef, not as plain pointers like
    // the scene graph and the callback.
    void SetDefaultShadowShader(CShaderEffect* effect) { SetRef(m_defaultShadowShader, effect); }
    CShaderEffect* GetDefaultMeshShader() const;
    void SetDefaultMeshShader(CShaderEffect* effect) { SetRef(m_defaultMeshShader, effect); }
    CShaderEffect* GetDefaultDepthAndWorldPosWriteShader() const;
    void SetDefaultDepthAndWorldPosWriteShader(CShaderEffect* effect) { SetRef(m_defaultDepthShader, effect); }
    bool GetUsesOwnDepthStencil() const { return m_usesOwnDepthStencil; }
    void SetUsesOwnDepthStencil(bool v) { m_usesOwnDepthStencil = v; }
    bool GetActivateShadows() const { return m_activateShadows; }
    void SetActivateShadows(bool v) { m_activateShadows = v; }
    float GetSpotLightSizeThreshold() const { return m_spotLightSizeThreshold; }
    void SetSpotLightSizeThreshold(float v) { m_spotLightSizeThreshold = v; }
    bool GetActivate() const { return m_activate; }
    void SetActivate(bool v) { m_activate = v; }

    // Set by the viewport before each render.
    CSceneGraph* GetSceneGraph() const { return m_sceneGraph; }
    // Stores a plain pointer, which does not notice when the graph is destroyed. The graph has to
    // stay alive for as long as a render may use it.
    void SetSceneGraph(CSceneGraph* graph) { m_sceneGraph = graph; }
    IRenderPipelineCallback* GetCallback() const { return m_callback; }
    void SetCallback(IRenderPipelineCallback* callback) { m_callback = callback; }

    // Working state while rendering.
    CTexture* GetCurrentOutputTarget() const { return m_currentOutput; }
    // Changes what FindTarget gives for the name CURRENT.
    void SetCurrentOutputTarget(CTexture* target) { m_currentOutput = target; }
    CRenderPipelineStep* GetCurrentStep() const { return m_currentStep; }
    CRenderPipelineViewport* GetCurrentViewport() const { return m_currentViewport; }

    // The light volumes the deferred lighting draws: 0 sphere, 1 cone, 2 half-sphere.
    CMeshInstance* GetLightVolume(int32_t which) const { return m_volumeInstances[which]; }

private:
    // The reference to change is a parameter, so one function can serve several shader properties.
    void SetRef(CObjectRef& ref, CShaderEffect* effect);
    CShaderEffect* EffectOf(const CObjectRef& ref) const;
    void ReleaseLightVolumes();

    // Told when an entry of one of the reference arrays is cleared. It has no data of its own, so
    // the owner argument says which pipeline is meant and the index which entry.
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    // The two listeners have the same type, so inside the callback just the address of the
    // listener tells a target entry from a step entry. Being static, they serve all pipelines at
    // once.
    static EntryListener s_targetListener;
    static EntryListener s_stepListener;

    // Both arrays receive this pipeline as their owner and the address of their listener when the
    // pipeline is constructed.
    CObjectRefArray m_targets{this, &s_targetListener};
    CObjectRefArray m_steps{this, &s_stepListener};
    // One reference per EDeferredShader value; a new shader kind placed before
    // kDeferredShaderCount makes this array grow with it.
    CObjectRef m_deferredShaders[kDeferredShaderCount];
    CObjectRef m_defaultShadowShader;
    CObjectRef m_defaultMeshShader;
    CObjectRef m_defaultDepthShader;
    bool m_usesOwnDepthStencil = true;
    bool m_activateShadows = true;
    float m_spotLightSizeThreshold = 0.7853982f;
    bool m_activate = true;

    // The working state starts out null and consists of plain pointers, so it has meaning during a
    // render and must not be relied on outside one.
    CTexture* m_currentOutput = nullptr;
    CRenderPipelineStep* m_currentStep = nullptr;
    CRenderPipelineViewport* m_currentViewport = nullptr;
    IRenderPipelineCallback* m_callback = nullptr;
    CSceneGraph* m_sceneGraph = nullptr;
    CPackage* m_volumePackage = nullptr;
    // Meshes and instances use the same index, so m_volumeInstances[1] belongs with
    // m_volumeMeshes[1].
    CMesh* m_volumeMeshes[3] = {};
    // GetLightVolume reads this array without a range check, so its argument must be 0, 1 or 2.
    // The entries are null until the volumes have been made.
    CMeshInstance* m_volumeInstances[3] = {};
};

}  // namespace brisko
