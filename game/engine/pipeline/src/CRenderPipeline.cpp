/*
 * Runs an ordered list of steps over a scene graph and draws into the textures of one viewport.
 * CreateTargets builds one texture per pipeline target and stores them in the viewport in target
 * order, so a target's index is also its texture's index. Render then puts the pipeline on a
 * shared stack, makes the viewport and each step current in turn, and switches between the
 * pipeline's own render targets and those bound before it. While a step executes, FindTarget turns
 * a target name into a texture through that shared index. CreateTargets therefore has to run
 * before Render, and again after the target list or the viewport size changes.
 */
#include "pipeline/CRenderPipeline.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CVector3.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "meshloading/MeshLoading.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineTarget.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/FormatString.h"
#include "render/RenderDevice.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

namespace {
// Pipelines now inside Render, innermost last. A function-local static is built on first use, so
// it doesn't depend on the initialisation order of other files.
std::vector<CRenderPipeline*>& PipelineStack() {
    static std::vector<CRenderPipeline*> stack;
    return stack;
}

// The position in this list is also the index into m_volumeMeshes and m_volumeInstances, and
// ReleaseLightVolumes relies on it, so reordering means changing that too.
const char* const kVolumeFiles[3] = {"Common\\Objects\\LightVolumes\\Sphere.3DO",
                                     "Common\\Objects\\LightVolumes\\Cone.3DO",
                                     "Common\\Objects\\LightVolumes\\HalfSphere8.3DO"};

// Takes its argument by value because MakeUpper changes the string in place; the caller's name
// keeps its case.
std::string UpperCaseName(std::string text) {
    MakeUpper(text);
    return text;
}

constexpr ETextureFormat kTextureFormatD16 = 35;

// Largest texture side the device takes (the pipeline's own limit without caps).
void MaxTextureSize(int32_t& width, int32_t& height) {
    // These values stay in force when there is no device, when the caps query fails, or when a cap
    // is reported as 0. The result is thus at least 1 as long as kMaxTargetSize is, which
    // std::clamp in CreateTargetTexture needs for its upper bound.
    width = height = CRenderPipeline::kMaxTargetSize;
    if (gfx::Device* device = GetD3DDevice()) {
        gfx::D3DCAPS9 caps{};
        if (device->GetDeviceCaps(&caps) >= 0) {
            // The minimum is taken while the value is still unsigned: a cap of 4294967295 becomes
            // 65536, where a direct cast would give -1.
            if (caps.MaxTextureWidth > 0) width = static_cast<int32_t>(std::min<uint32_t>(caps.MaxTextureWidth, 65536));
            if (caps.MaxTextureHeight > 0)
                height = static_cast<int32_t>(std::min<uint32_t>(caps.MaxTextureHeight, 65536));
        }
    }
}
}  // namespace

CRenderPipeline::EntryListener CRenderPipeline::s_targetListener;
CRenderPipeline::EntryListener CRenderPipeline::s_stepListener;

BRISKO_IMPLEMENT_CLASS(CRenderPipeline, CBaseClass, false)

void CRenderPipeline::RegisterProperties(CClassInfo* ci) {
    using C = CRenderPipeline;
    // Array edits made through properties use the same methods as code does, so the index checks
    // in those methods cover both.
    ArrayOperations<C, CRenderPipelineTarget*> targets;
    targets.add = &C::AddTarget;
    targets.clear = &C::ClearTargets;
    targets.getCount = &C::GetTargetCount;
    targets.getAt = &C::GetTargetAt;
    targets.insert = &C::InsertTarget;
    targets.removeAt = &C::RemoveTargetAt;
    targets.setAt = &C::SetTargetAt;
    RegisterArrayProperty<CRenderPipelineTarget*>(ci, "Targets", targets, "CRenderPipelineTarget");
    ArrayOperations<C, CRenderPipelineStep*> steps;
    steps.add = &C::AddStep;
    steps.clear = &C::ClearSteps;
    steps.getCount = &C::GetStepCount;
    steps.getAt = &C::GetStepAt;
    steps.insert = &C::InsertStep;
    steps.removeAt = &C::RemoveStepAt;
    steps.setAt = &C::SetStepAt;
    RegisterArrayProperty<CRenderPipelineStep*>(ci, "Steps", steps, "CRenderPipelineStep");

// Name is pasted into the property string and into the getter and setter names, so all three must
// match. No member pointer is passed, unlike for the default shaders below, because these effects
// are elements of m_deferredShaders and a pointer to member can't name an array element.
#define BRISKO_DEFERRED_SHADER(Name)                                                                    \
    RegisterPointerProperty<CShaderEffect, C>(ci, #Name, "CShaderEffect", nullptr, &C::Get##Name, nullptr, \
                                              &C::Set##Name)
    BRISKO_DEFERRED_SHADER(DeferredDiffuseDirectionalLightShader);
    BRISKO_DEFERRED_SHADER(DeferredSpecularDirectionalLightShader);
    BRISKO_DEFERRED_SHADER(DeferredDiffusePointLightShader);
    BRISKO_DEFERRED_SHADER(DeferredSpecularPointLightShader);
    BRISKO_DEFERRED_SHADER(DeferredDiffuseSpotLightShader);
    BRISKO_DEFERRED_SHADER(DeferredSpecularSpotLightShader);
#undef BRISKO_DEFERRED_SHADER
    RegisterPointerProperty<CShaderEffect, C>(ci, "DefaultShadowShader", "CShaderEffect", &C::m_defaultShadowShader,
                                              &C::GetDefaultShadowShader, nullptr, &C::SetDefaultShadowShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "DefaultMeshShader", "CShaderEffect", &C::m_defaultMeshShader,
                                              &C::GetDefaultMeshShader, nullptr, &C::SetDefaultMeshShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "DefaultDepthAndWorldPosWriteShader", "CShaderEffect",
                                              &C::m_defaultDepthShader, &C::GetDefaultDepthAndWorldPosWriteShader,
                                              nullptr, &C::SetDefaultDepthAndWorldPosWriteShader);
    RegisterValueProperty<bool, C>(ci, "UsesOwnDepthStencil", &C::GetUsesOwnDepthStencil, nullptr,
                                   &C::SetUsesOwnDepthStencil, true);
    RegisterValueProperty<bool, C>(ci, "ActivateShadows", &C::GetActivateShadows, nullptr, &C::SetActivateShadows,
                                   true);
    CPropertyInfo* threshold = RegisterValueProperty<float, C>(ci, "SpotLightSizeThreshold",
                                                                &C::GetSpotLightSizeThreshold, nullptr,
                                                                &C::SetSpotLightSizeThreshold, 0.7853982f);
    threshold->SetEditorFlag(0);
    RegisterValueProperty<bool, C>(ci, "Activate", &C::GetActivate, nullptr, &C::SetActivate, true);
}

// After Uninitialize this finds only null pointers and does nothing; it matters for a pipeline
// destroyed without that call.
CRenderPipeline::~CRenderPipeline() { ReleaseLightVolumes(); }

void CRenderPipeline::EntryListener::OnReferenceCleared(CBaseClass* /*owner*/, int32_t /*index*/) {}

// Null means either an index out of range or an empty entry, so callers walking the list have to
// test each result.
CRenderPipelineTarget* CRenderPipeline::GetTargetAt(int32_t index) const {
    if (index < 0 || index >= GetTargetCount()) return nullptr;
    return static_cast<CRenderPipelineTarget*>(m_targets[static_cast<size_t>(index)]);
}
void CRenderPipeline::AddTarget(CRenderPipelineTarget* target) { m_targets.Add(target); }
void CRenderPipeline::SetTargetAt(int32_t index, CRenderPipelineTarget* target) {
    if (index >= 0 && index < GetTargetCount()) m_targets.SetAt(static_cast<size_t>(index), target);
}
// An index equal to the count is a normal append, and out-of-range ones are turned into it: with 3
// targets, both -1 and 9 become 3. Later targets move up by one while existing viewport textures
// stay where they are, so the textures must be created again before names resolve correctly.
void CRenderPipeline::InsertTarget(int32_t index, CRenderPipelineTarget* target) {
    if (index < 0 || index > GetTargetCount()) index = GetTargetCount();
    m_targets.Insert(static_cast<size_t>(index), target);
}
// Moves later targets down by one, with the same need to recreate the viewport's textures as after
// an insertion.
void CRenderPipeline::RemoveTargetAt(int32_t index) {
    if (index >= 0 && index < GetTargetCount()) m_targets.RemoveAt(static_cast<size_t>(index));
}
// Render accepts a null result and treats it as a step without outputs.
CRenderPipelineStep* CRenderPipeline::GetStepAt(int32_t index) const {
    if (index < 0 || index >= GetStepCount()) return nullptr;
    return static_cast<CRenderPipelineStep*>(m_steps[static_cast<size_t>(index)]);
}
void CRenderPipeline::AddStep(CRenderPipelineStep* step) { m_steps.Add(step); }
void CRenderPipeline::SetStepAt(int32_t index, CRenderPipelineStep* step) {
    if (index >= 0 && index < GetStepCount()) m_steps.SetAt(static_cast<size_t>(index), step);
}
void CRenderPipeline::InsertStep(int32_t index, CRenderPipelineStep* step) {
    if (index < 0 || index > GetStepCount()) index = GetStepCount();
    m_steps.Insert(static_cast<size_t>(index), step);
}
void CRenderPipeline::RemoveStepAt(int32_t index) {
    if (index >= 0 && index < GetStepCount()) m_steps.RemoveAt(static_cast<size_t>(index));
}

// The reference holds a plain CBaseClass, so its class is checked before the cast; an object of
// another class reads as null.
CShaderEffect* CRenderPipeline::EffectOf(const CObjectRef& ref) const {
    CBaseClass* o = ref.Get();
    return o && o->IsKindOf("CShaderEffect") ? static_cast<CShaderEffect*>(o) : nullptr;
}
void CRenderPipeline::SetRef(CObjectRef& ref, CShaderEffect* effect) { ref.Set(effect); }
CShaderEffect* CRenderPipeline::GetDeferredShader(int32_t which) const {
    if (which < 0 || which >= kDeferredShaderCount) return nullptr;
    return EffectOf(m_deferredShaders[which]);
}
void CRenderPipeline::SetDeferredShader(int32_t which, CShaderEffect* effect) {
    if (which >= 0 && which < kDeferredShaderCount) m_deferredShaders[which].Set(effect);
}
CShaderEffect* CRenderPipeline::GetDefaultShadowShader() const { return EffectOf(m_defaultShadowShader); }
CShaderEffect* CRenderPipeline::GetDefaultMeshShader() const { return EffectOf(m_defaultMeshShader); }
CShaderEffect* CRenderPipeline::GetDefaultDepthAndWorldPosWriteShader() const { return EffectOf(m_defaultDepthShader); }

Result CRenderPipeline::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // The property is looked up by its registered name, so this string has to stay the same as the
    // one in RegisterProperties.
    CObjectIdTable::Global().GetEntry("ID_SHADER_BASIC_MESH_DEFERRED")->AddReference(this,
                                                                                    FindProperty("DefaultMeshShader"));
    // Created before the loop below because each mesh load is given this package.
    m_volumePackage = static_cast<CPackage*>(CreateRegisteredObject<CPackage>());
    if (m_volumePackage) m_volumePackage->Initialize();
    for (int32_t i = 0; i < 3; ++i) {
        m_volumeMeshes[i] = LoadMeshFromFile(kVolumeFiles[i], m_volumePackage, CVector3(1.0f, 1.0f, 1.0f), false);
    }
    for (int32_t i = 0; i < 3; ++i) {
        auto* instance = static_cast<CMeshInstance*>(CreateRegisteredObject<CMeshInstance>());
        // A slot whose instance can't be created is skipped and doesn't make Initialize fail;
        // ReleaseLightVolumes tests each slot for null.
        if (!instance) continue;
        instance->SetMesh(m_volumeMeshes[i]);
        instance->Initialize();
        m_volumeInstances[i] = instance;
    }
    return kOk;
}

void CRenderPipeline::ReleaseLightVolumes() {
    // The mesh pointers are only dropped, with no call on the meshes; the package they were loaded
    // with is uninitialised next. Each pointer is nulled on release, which lets both Uninitialize
    // and the destructor call this method.
    for (CMesh*& mesh : m_volumeMeshes) mesh = nullptr;
    if (m_volumePackage) {
        m_volumePackage->Uninitialize();
        m_volumePackage = nullptr;
    }
    // Half-sphere, sphere, cone.
    for (int32_t i : {2, 0, 1}) {
        if (m_volumeInstances[i]) {
            m_volumeInstances[i]->Uninitialize();
            m_volumeInstances[i] = nullptr;
        }
    }
}

Result CRenderPipeline::Uninitialize() {
    for (CObjectRef& ref : m_deferredShaders) ref.Reset();
    m_defaultMeshShader.Reset();
    ReleaseLightVolumes();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Null outside any Render call. When one pipeline renders inside another, the inner one is
// returned until its Render ends.
CRenderPipeline* CRenderPipeline::GetCurrent() {
    const std::vector<CRenderPipeline*>& stack = PipelineStack();
    return stack.empty() ? nullptr : stack.back();
}

// No current step counts as no outputs, which also covers null entries in the step list.
bool CRenderPipeline::CurrentStepHasOutputs() const {
    return m_currentStep && !m_currentStep->OutputTargetNames().empty();
}

void CRenderPipeline::Render(CRenderPipelineViewport* viewport) {
    // Returning before anything is pushed keeps the pipeline stack and the renderer's stacks
    // balanced.
    if (!m_activate || !m_sceneGraph || !viewport) return;
    CRenderer* renderer = CRenderer::Get();
    // FindTarget takes textures from this viewport, so it has to be set before any step runs.
    m_currentViewport = viewport;
    m_currentStep = nullptr;
    PipelineStack().push_back(this);
    BeginTargets(viewport);
    if (renderer) renderer->ClearTarget(kClearDepth, CColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    m_sceneGraph->PrepareRender();
    // These starting values record that BeginTargets has already run, as if a step with outputs
    // came before the first one. With an empty step list lastNamedOutputs stays true and the
    // targets are still popped after the loop.
    bool previousHadNoOutputs = false;
    bool lastNamedOutputs = true;
    for (int32_t i = 0; i < GetStepCount(); ++i) {
        m_currentStep = GetStepAt(i);
        const bool noOutputs = !CurrentStepHasOutputs();
        // Targets are switched only where the kind of step changes. For steps with outputs yes,
        // no, no, yes: the first uses the targets pushed above, the second pops them, the third
        // changes nothing, the fourth pushes them again, and the call after the loop pops them.
        // That makes two pushes and two pops.
        if (previousHadNoOutputs && !noOutputs) BeginTargets(viewport);
        if (!previousHadNoOutputs && noOutputs) EndTargets();
        // The activity test comes after the switching, so an inactive step still changes the bound
        // targets and the bookkeeping stays in step with them.
        if (m_currentStep && m_currentStep->GetIsActive()) m_currentStep->Execute(this);
        previousHadNoOutputs = noOutputs;
        lastNamedOutputs = !noOutputs;
    }
    m_currentStep = nullptr;
    if (lastNamedOutputs) EndTargets();
    if (renderer) renderer->SetLightingContext(nullptr);
    m_currentViewport = nullptr;
    PipelineStack().pop_back();
}

// Each call needs one matching EndTargets. Both test the renderer and m_usesOwnDepthStencil
// separately, so changing that flag between them would unbalance the depth target stack.
void CRenderPipeline::BeginTargets(CRenderPipelineViewport* viewport) {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return;
    renderer->PushRenderTargets();
    if (m_usesOwnDepthStencil) renderer->PushDepthTarget(viewport->GetDepthStencilTexture());
    // Negative sizes are raised to 0 before the cast, since -1 would turn into 4294967295.
    renderer->PushViewport(static_cast<uint32_t>(std::max(viewport->GetWidth(), 0)),
                           static_cast<uint32_t>(std::max(viewport->GetHeight(), 0)), 0.9f);
}

void CRenderPipeline::EndTargets() {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return;
    renderer->PopRenderTargets();
    if (m_usesOwnDepthStencil) renderer->PopDepthTarget();
    renderer->PopViewport();
}

CTexture* CRenderPipeline::CreateTargetTexture(CRenderPipelineTarget* target, int32_t width, int32_t height) {
    // Sizes from packages are not trusted: 1 up to the device's largest texture.
    int32_t maxWidth = 0, maxHeight = 0;
    MaxTextureSize(maxWidth, maxHeight);
    // Each side is clamped on its own, so the aspect ratio can change: with a limit of 4096, a
    // request for 5000x0 gives 4096x1 and a warning.
    const int32_t w = std::clamp(width, 1, maxWidth);
    const int32_t h = std::clamp(height, 1, maxHeight);
    if (w != width || h != height) {
        std::string text;
        FormatString(text, "Render target %s: size %dx%d clamped to %dx%d.", target->GetName().c_str(), width, height,
                     w, h);
        Warn(text.c_str());
    }
    auto* texture = static_cast<CTexture*>(CreateRegisteredObject<CTexture>());
    texture->StoreFormat(target->GetFormat());
    // Direct3D 9 accepts render-target and depth-stencil usage only in the default pool.
    texture->StorePool(TEXTURE_POOL_DEFAULT);
    texture->StoreUsage(target->GetDepthStencil() ? TEXTURE_USAGE_DepthStencil : TEXTURE_USAGE_RenderTarget);
    texture->StoreWidth(w);
    texture->StoreHeight(h);
    if (Failed(texture->Initialize())) {
        std::string text;
        FormatString(text, "Couldn't create render target: %s.", target->GetName().c_str());
        FatalErrorExit(text.c_str());
    }
    return texture;
}

void CRenderPipeline::CreateTargets(CRenderPipelineViewport* viewport) {
    if (!viewport) return;
    const int32_t width = viewport->GetWidth();
    const int32_t height = viewport->GetHeight();
    // Old textures go first because AddTexture appends; leftovers would shift the new ones away
    // from their targets' indices.
    viewport->ReleaseTextures();
    if (m_usesOwnDepthStencil) {
        auto* depth = static_cast<CTexture*>(CreateRegisteredObject<CTexture>());
        depth->StoreFormat(kTextureFormatD16);
        depth->StorePool(TEXTURE_POOL_DEFAULT);
        depth->StoreUsage(TEXTURE_USAGE_DepthStencil);
        depth->StoreWidth(width);
        depth->StoreHeight(height);
        if (Failed(depth->Initialize())) FatalErrorExit("Couldn't create depth stencil.");
        viewport->SetDepthStencilTexture(depth);
    }
    for (int32_t i = 0; i < GetTargetCount(); ++i) {
        CRenderPipelineTarget* target = GetTargetAt(i);
        if (!target) {
            // The empty entry holds the place: targets A, null, B give textures A, null, B, so B
            // is found at index 2 in both lists.
            viewport->AddTexture(nullptr);
            continue;
        }
        int32_t w = 0, h = 0;
        target->ComputeSize(width, height, w, h);
        viewport->AddTexture(CreateTargetTexture(target, w, h));
    }
}

CTexture* CRenderPipeline::FindTarget(const std::string& name, bool resolveAliases) const {
    // Matched exactly and before any alias, so a step can't redirect it; "current" in lower case
    // goes through the normal search.
    if (name == "CURRENT") return m_currentOutput;
    std::string wanted = name;
    // The alias is looked up with the name as given, and only the result is upper-cased. Target
    // names therefore match regardless of case.
    if (resolveAliases && m_currentStep) wanted = m_currentStep->ResolveInputAlias(wanted);
    wanted = UpperCaseName(wanted);
    for (int32_t i = 0; i < GetTargetCount(); ++i) {
        CRenderPipelineTarget* target = GetTargetAt(i);
        // The first match wins when names repeat. The result is null outside Render, even for a
        // known name, because no viewport is current then.
        if (target && UpperCaseName(target->GetName()) == wanted)
            return m_currentViewport ? m_currentViewport->GetTextureAt(i) : nullptr;
    }
    return nullptr;
}

}  // namespace brisko
