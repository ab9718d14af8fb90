// The deferred-light action of a pipeline step: light lists, the screen-quad and light-volume
// paths, the inside-volume tests and the spot-light shadow maps.
#include <cmath>
#include <string>

#include "core/CMatrix.h"
#include "core/CPropertyInfo.h"
#include "core/ReportingHooks.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/IRenderPipelineView.h"
#include "pipeline/ShadowMatrices.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CVertexBuffer.h"
#include "render/CVertexDeclaration.h"
#include "render/RenderDevice.h"
#include "scene/CCamera.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/DistanceQueries.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

namespace {
// Passed to CDrawPrimitives::GetDeclaration by the screen-quad path, so the declaration found
// there has to match the quad vertices bound with kQuadStride.
constexpr int32_t kLightingQuadDeclaration = 8;
// Indexed by the same number that DeferredShader passes to GetDeferredShader, so the order here
// must follow the pipeline's shader indices. A mismatch would not change which shader runs, only
// the name in the warning.
const char* const kShaderNames[CRenderPipeline::kDeferredShaderCount] = {
    "DeferredDiffuseDirectionalLightShader", "DeferredSpecularDirectionalLightShader",
    "DeferredDiffusePointLightShader",       "DeferredSpecularPointLightShader",
    "DeferredDiffuseSpotLightShader",        "DeferredSpecularSpotLightShader"};

void SetColor(CShaderEffect* effect, const char* name, const CColor& c) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    effect->SetVectorByName(name, v);
}

// With ranged false the distance and falloff parameters are left untouched. The directional
// setters use that form, since such a light has a direction but no position to measure a distance
// from.
void DiffuseTerms(CSceneLight* light, CShaderEffect* effect, bool ranged) {
    SetColor(effect, "DiffuseColor", light->GetDiffuseColor());
    effect->SetFloatByName("DiffuseFactor", light->GetDiffuseFactor());
    if (!ranged) return;
    effect->SetFloatByName("DiffuseMaxDistance", light->GetDiffuseMaxDistance());
    effect->SetFloatByName("DiffuseFalloff", light->GetDiffuseFalloff());
}

void SpecularTerms(CSceneLight* light, CShaderEffect* effect, bool ranged) {
    SetColor(effect, "SpecularColor", light->GetSpecularColor());
    effect->SetFloatByName("SpecularFactor", light->GetSpecularFactor());
    if (!ranged) return;
    effect->SetFloatByName("SpecularMaxDistance", light->GetSpecularMaxDistance());
    effect->SetFloatByName("SpecularFalloff", light->GetSpecularFalloff());
}

// Shared by the diffuse and specular spot setters. The matrices come from the same
// ComputeLightShadowMatrices call that RenderShadowMap renders with, so the shader's lookup lines
// up with the map's contents. Changing how one side gets its matrices means changing the other.
void SpotTerms(CSceneLight* light, CShaderEffect* effect, bool shadows) {
    CMatrix view = CMatrix::Identity(), projection = CMatrix::Identity();
    bool mapped = false;
    if (shadows) mapped = ComputeLightShadowMatrices(light, view, projection);
    // View comes first in the product, so a point is taken to light space and then projected.
    // Identity is sent when shadows are off or no projection could be built, which keeps the
    // previous light's matrix from lingering in the effect.
    const CMatrix viewProjection = shadows && mapped ? view * projection : CMatrix::Identity();
    // The shader receives the cosine of the angle, not the angle: a light at 60 degrees (about
    // 1.047 radians) sends 0.5. A wider cone therefore sends a smaller number.
    effect->SetFloatByName("ConeAngle", std::cos(light->GetConeAngle()));
    effect->SetFloatByName("ConeFalloff", light->GetConeFalloff());
    effect->SetMatrixByName("LightViewProjection", viewProjection);
    // A light whose shadow projection cannot be built casts no shadow.
    effect->SetBoolByName("CastShadows", shadows && mapped && light->GetCastShadows());
    effect->SetFloatByName("ShadowOpacity", light->GetShadowOpacity());
    effect->SetFloatByName("ShadowBias", light->GetShadowBias());
    const CMatrix& world = light->GetWorldMatrix();
    effect->SetVector3ByName("LightPosition", world.GetTranslation());
    effect->SetVector3ByName("ConeDirection", world.GetAxis(2));
}

// Sends the current id and then advances the caller's counter, so three diffuse lights in a row
// starting from 0 get 0, 1 and 2. A null pointer means the pass takes no id, and the counter stays
// as it was.
void Stencil(CShaderEffect* effect, uint32_t* stencilId) {
    if (!stencilId) return;
    effect->SetIntByName("StencilId", static_cast<int32_t>(*stencilId));
    ++*stencilId;
}

// The setters share one signature so that the drawing methods can take them as a ParameterSetter.
// The unnamed bool is the shadow switch, which point lights ignore.
void DiffusePoint(CSceneLight* light, CShaderEffect* effect, bool, uint32_t* stencilId) {
    DiffuseTerms(light, effect, true);
    effect->SetVector3ByName("LightPosition", light->GetWorldMatrix().GetTranslation());
    Stencil(effect, stencilId);
}
void SpecularPoint(CSceneLight* light, CShaderEffect* effect, bool, uint32_t*) {
    SpecularTerms(light, effect, true);
    effect->SetVector3ByName("LightPosition", light->GetWorldMatrix().GetTranslation());
}
void DiffuseSpot(CSceneLight* light, CShaderEffect* effect, bool shadows, uint32_t* stencilId) {
    DiffuseTerms(light, effect, true);
    SpotTerms(light, effect, shadows);
    Stencil(effect, stencilId);
}
void SpecularSpot(CSceneLight* light, CShaderEffect* effect, bool shadows, uint32_t*) {
    SpecularTerms(light, effect, true);
    SpotTerms(light, effect, shadows);
}
// Ignores the stencil pointer, so directional lights do not advance the counter even though the
// clip-space path passes it in.
void DiffuseDirectional(CSceneLight* light, CShaderEffect* effect, bool, uint32_t*) {
    DiffuseTerms(light, effect, false);
    effect->SetVector3ByName("ConeDirection", light->GetWorldMatrix().GetAxis(2));
}
void SpecularDirectional(CSceneLight* light, CShaderEffect* effect, bool, uint32_t*) {
    SpecularTerms(light, effect, false);
    effect->SetVector3ByName("ConeDirection", light->GetWorldMatrix().GetAxis(2));
}

float Squared(float v) { return v * v; }

// Compares squared lengths to avoid a square root. The radius is widened by the near plane
// distance plus 0.5, so a camera just outside the volume already counts as inside. With range 10
// and near plane 0.1 the limit is 10.6 squared, 112.36; a camera 10.5 away gives 110.25 and is
// inside.
bool InsideSphere(CSceneLight* light, float range, const CVector3& camera, float nearPlane) {
    const CVector3 d = camera - light->GetWorldMatrix().GetTranslation();
    return d.x * d.x + d.y * d.y + d.z * d.z <= Squared(range + nearPlane + 0.5f);
}
// Builds the light's cone in world space, with its tip at the light and an end radius of
// tan(angle) * range. ConeScale uses the same radius, so the test and the drawn volume must change
// together. The margin is the one InsideSphere uses.
bool InsideCone(CSceneLight* light, float range, const CVector3& camera, float nearPlane) {
    const CMatrix& world = light->GetWorldMatrix();
    CCone cone;
    cone.apex = world.GetTranslation();
    cone.axis = world.GetAxis(2);
    cone.length = range;
    cone.apexRadius = 0.0f;
    cone.endRadius = std::tan(light->GetConeAngle()) * range;
    return DistanceToCone(camera, cone) <= nearPlane + 0.5f;
}
// The dot product is the camera's offset along the light's forward direction. A negative value
// puts the camera behind the light, which is outside at whatever distance; zero or more falls
// through to the sphere test.
bool InsideHalfSphere(CSceneLight* light, float range, const CVector3& camera, float nearPlane) {
    const CVector3 p = light->GetWorldMatrix().GetTranslation();
    const CVector3 f = light->GetWorldForward();
    const CVector3 d = camera - p;
    return f.x * d.x + f.y * d.y + f.z * d.z >= 0.0f && InsideSphere(light, range, camera, nearPlane);
}
bool NeverInside(CSceneLight*, float, const CVector3&, float) { return false; }

CVector3 UniformScale(CSceneLight*, float range) { return CVector3(range, range, range); }
// Stretches x and y to the cone's end radius and z to its range, z being the axis SpotTerms sends
// as ConeDirection. At 45 degrees and range 10 the result is (10, 10, 10); at a narrower angle x
// and y shrink while z stays 10.
CVector3 ConeScale(CSceneLight* light, float range) {
    const float r = std::tan(light->GetConeAngle()) * range;
    return CVector3(r, r, range);
}

// NarrowSpot and WideSpot are exact complements, so a spot light is drawn by one of the two volume
// shapes and not by both. An angle equal to the threshold counts as wide.
bool NarrowSpot(CSceneLight* light, float threshold) { return threshold > light->GetConeAngle(); }
bool WideSpot(CSceneLight* light, float threshold) { return light->GetConeAngle() >= threshold; }

// The two passes of one light can have different reach, so its inside test and volume scale are
// worked out per pass. With diffuse distance 20 and specular distance 5, a camera 10 away is
// inside the diffuse sphere but outside the specular one.
float Range(CSceneLight* light, bool specular) {
    return specular ? light->GetSpecularMaxDistance() : light->GetDiffuseMaxDistance();
}

// Returns the fallback for a null object, an unknown property, a missing accessor or a type other
// than Bool. The value also starts out as the fallback, so it survives if the accessor writes
// nothing.
bool ReadBool(CBaseClass* object, const char* name, bool fallback) {
    CPropertyInfo* property = object ? object->FindProperty(name) : nullptr;
    IPropertyValueAccessor* accessor = property ? property->GetValueAccessor() : nullptr;
    if (!accessor || property->GetTypeName() != "Bool") return fallback;
    bool value = fallback;
    accessor->GetValue(object, &value);
    return value;
}

// Two triangles as a strip take four vertices, read from whatever stream and declaration are bound
// at the time.
void DrawStrip() {
    if (CRenderer* renderer = CRenderer::Get()) renderer->DrawPrimitive(kPrimitiveTriangleStrip, 0, 2);
}
}  // namespace

// Returns null when there is no pipeline or no such shader, and the drawing methods then skip
// their lights. One bit per shader index records that the warning was given, so a missing shader
// is reported once per step rather than on each frame: index 3 sets bit value 8.
CShaderEffect* CRenderPipelineStep::DeferredShader(int32_t which) {
    CShaderEffect* effect = m_pipeline ? m_pipeline->GetDeferredShader(which) : nullptr;
    if (!effect && !(m_warnedMissingShaders & (1u << which))) {
        m_warnedMissingShaders |= 1u << which;
        Warn(("Render pipeline " + (m_pipeline ? m_pipeline->GetName() : std::string()) + ": no " +
                       kShaderNames[which] + ", its light passes are skipped.")
                          .c_str());
    }
    return effect;
}

// Without preferences, shadows are on and light volumes are off. The stencil counter restarts here
// and then runs on through the spot and point lights, so resetting it between those calls would
// hand out the same ids again.
void CRenderPipelineStep::RenderForEachLight() {
    CBaseClass* preferences = m_editionPreferences.Get();
    const bool shadows = ReadBool(preferences, "ShadowsActivated", true);
    const bool optimisation = preferences ? ReadBool(preferences, "LightVolumeOptimization", false) : false;
    m_stencilId = 0;
    RenderSpotLights(shadows, optimisation);
    RenderPointLights(shadows, optimisation);
    RenderDirectionalLights(shadows);
    IRenderPipelineView* view = IRenderPipelineView::GetCurrent();
    CCamera* camera = view ? view->GetCamera() : nullptr;
    CRenderer* renderer = CRenderer::Get();
    // The light passes leave their own renderer state behind, so the camera's view and projection
    // are put back for whatever draws next. A dirty projection is rebuilt before it is read,
    // otherwise a stale matrix would be set.
    if (camera && renderer) {
        camera->ApplyViewMatrix();
        if (camera->IsProjectionDirty()) camera->UpdateProjectionMatrix();
        renderer->SetProjectionMatrix(camera->GetProjectionMatrix());
    }
}

// Fills the two member lists from the context's lights of one type and returns how many entries
// are valid. The lists only grow, so entries past the counts are leftovers from earlier calls and
// must not be read. Both counts are zero when there is no renderer or lighting context.
void CRenderPipelineStep::CollectLights(int32_t type, bool (*filter)(CSceneLight*, float), float argument,
                                        size_t& diffuseCount, size_t& specularCount) {
    diffuseCount = specularCount = 0;
    CRenderer* renderer = CRenderer::Get();
    CLightingContext* context = renderer ? renderer->GetLightingContext() : nullptr;
    if (!context) return;
    const std::vector<CSceneLight*>& candidates = context->GetListOfType(type);
    // Both lists are resized together and kept the same length, so checking one is enough.
    // Specular lights are a subset of the diffuse ones, so the candidate count is large enough for
    // either.
    if (m_diffuseLights.size() < candidates.size()) {
        m_diffuseLights.resize(candidates.size());
        m_specularLights.resize(candidates.size());
    }
    for (CSceneLight* light : candidates) {
        // This gate applies to both lists: a light whose diffuse factor is not above zero gets no
        // specular pass either. Written as a negated comparison, it also rejects a NaN factor.
        if (!light || !light->GetIsActive() || !(light->GetDiffuseFactor() > 0.0f)) continue;
        if (filter && !filter(light, argument)) continue;
        m_diffuseLights[diffuseCount++] = light;
        if (light->GetUseSpecular() && light->GetSpecularFactor() > 0.0f) m_specularLights[specularCount++] = light;
    }
}

// Shaders are looked up only when a light needs them, so a missing one causes no warning in a
// scene without such lights. Specular lights are drawn before diffuse ones on both paths.
void CRenderPipelineStep::RenderPointLights(bool shadows, bool optimisation) {
    size_t diffuse = 0, specular = 0;
    CollectLights(LIGHT_POINT, nullptr, 0.0f, diffuse, specular);
    CShaderEffect* specularShader = specular ? DeferredShader(CRenderPipeline::kSpecularPoint) : nullptr;
    CShaderEffect* diffuseShader = diffuse ? DeferredShader(CRenderPipeline::kDiffusePoint) : nullptr;
    CMeshInstance* sphere = m_pipeline->GetLightVolume(0);
    if (optimisation) {
        RenderLightsWithVolumes(m_specularLights, specular, specularShader, InsideSphere, true, UniformScale,
                                SpecularPoint, shadows, sphere);
        RenderLightsWithVolumes(m_diffuseLights, diffuse, diffuseShader, InsideSphere, false, UniformScale,
                                DiffusePoint, shadows, sphere);
    } else {
        RenderLightsWithScreenQuad(m_specularLights, specular, specularShader, SpecularPoint, shadows);
        RenderLightsWithClipSpaceQuad(m_diffuseLights, diffuse, diffuseShader, DiffusePoint, shadows);
    }
}

void CRenderPipelineStep::RenderSpotLights(bool shadows, bool optimisation) {
    size_t diffuse = 0, specular = 0;
    const float threshold = m_pipeline->GetSpotLightSizeThreshold();
    if (!optimisation) {
        CollectLights(LIGHT_SPOT, nullptr, 0.0f, diffuse, specular);
        RenderLightsWithScreenQuad(m_specularLights, specular,
                                   specular ? DeferredShader(CRenderPipeline::kSpecularSpot) : nullptr, SpecularSpot,
                                   shadows);
        RenderLightsWithClipSpaceQuad(m_diffuseLights, diffuse,
                                      diffuse ? DeferredShader(CRenderPipeline::kDiffuseSpot) : nullptr, DiffuseSpot,
                                      shadows);
        return;
    }
    // Narrow spots are drawn as cones and wide ones as half spheres, because the cone's end radius
    // grows with the tangent of the angle and runs away as it nears 90 degrees.
    CollectLights(LIGHT_SPOT, NarrowSpot, threshold, diffuse, specular);
    CMeshInstance* cone = m_pipeline->GetLightVolume(1);
    RenderLightsWithVolumes(m_specularLights, specular,
                            specular ? DeferredShader(CRenderPipeline::kSpecularSpot) : nullptr, InsideCone, true,
                            ConeScale, SpecularSpot, shadows, cone);
    RenderLightsWithVolumes(m_diffuseLights, diffuse, diffuse ? DeferredShader(CRenderPipeline::kDiffuseSpot) : nullptr,
                            InsideCone, false, ConeScale, DiffuseSpot, shadows, cone);
    // This second collection overwrites the lists and counts of the first, so the narrow lights
    // must be fully drawn before it runs.
    CollectLights(LIGHT_SPOT, WideSpot, threshold, diffuse, specular);
    CMeshInstance* halfSphere = m_pipeline->GetLightVolume(2);
    RenderLightsWithVolumes(m_specularLights, specular,
                            specular ? DeferredShader(CRenderPipeline::kSpecularSpot) : nullptr, NeverInside, true,
                            UniformScale, SpecularSpot, shadows, halfSphere);
    RenderLightsWithVolumes(m_diffuseLights, diffuse, diffuse ? DeferredShader(CRenderPipeline::kDiffuseSpot) : nullptr,
                            InsideHalfSphere, false, UniformScale, DiffuseSpot, shadows, halfSphere);
}

void CRenderPipelineStep::RenderDirectionalLights(bool shadows) {
    size_t diffuse = 0, specular = 0;
    CollectLights(LIGHT_DIRECTIONAL, nullptr, 0.0f, diffuse, specular);
    RenderLightsWithScreenQuad(m_specularLights, specular,
                               specular ? DeferredShader(CRenderPipeline::kSpecularDirectional) : nullptr,
                               SpecularDirectional, shadows);
    RenderLightsWithClipSpaceQuad(m_diffuseLights, diffuse,
                                  diffuse ? DeferredShader(CRenderPipeline::kDiffuseDirectional) : nullptr,
                                  DiffuseDirectional, shadows);
}

// Sorts the lights by whether the camera is inside their volume, then draws each group with its
// own technique. Grouping first means the technique changes twice per call rather than once per
// light.
void CRenderPipelineStep::RenderLightsWithVolumes(const std::vector<CSceneLight*>& lights, size_t count,
                                                  CShaderEffect* effect, InsideTest test, bool specular,
                                                  VolumeScale scale, ParameterSetter setter, bool shadows,
                                                  CMeshInstance* volume) {
    if (!effect || count == 0) return;
    if (m_insideLights.size() < count) {
        m_insideLights.resize(count);
        m_outsideLights.resize(count);
    }
    IRenderPipelineView* view = IRenderPipelineView::GetCurrent();
    CCamera* camera = view ? view->GetCamera() : nullptr;
    const CVector3 eye = camera ? camera->GetPosition() : CVector3();
    const float nearPlane = camera ? camera->GetNearPlane() : 0.0f;
    size_t inside = 0, outside = 0;
    for (size_t i = 0; i < count; ++i) {
        CSceneLight* light = lights[i];
        if (test(light, Range(light, specular), eye, nearPlane))
            m_insideLights[inside++] = light;
        else
            m_outsideLights[outside++] = light;
    }
    // The technique has to be set before RenderLightVolumes, which reads the pass count and begins
    // the effect without choosing a technique itself.
    effect->SetTechnique("DeferredLightInsideVolume");
    RenderLightVolumes(m_insideLights, inside, effect, specular, scale, setter, shadows, volume);
    effect->SetTechnique("DeferredLight");
    RenderLightVolumes(m_outsideLights, outside, effect, specular, scale, setter, shadows, volume);
}

void CRenderPipelineStep::RenderLightVolumes(const std::vector<CSceneLight*>& lights, size_t count,
                                             CShaderEffect* effect, bool specular, VolumeScale scale,
                                             ParameterSetter setter, bool shadows, CMeshInstance* volume) {
    if (!effect || count == 0) return;
    CRenderer* renderer = CRenderer::Get();
    const uint32_t passes = effect->GetPassCount();
    effect->Begin();
    for (size_t i = 0; i < count; ++i) {
        CSceneLight* light = lights[i];
        // The effect is closed around the shadow map because that draws other geometry into other
        // targets. The map is one target shared by the lights, so it must be rendered right before
        // the light that reads it; rendering several maps ahead would leave only the last.
        if (shadows && light->GetCastShadows()) {
            effect->End();
            RenderShadowMap(light);
            effect->Begin();
        }
        const CVector3 s = scale(light, Range(light, specular));
        // Only diffuse passes hand over the stencil counter, so a light drawn in both passes uses
        // up one id.
        setter(light, effect, shadows, specular ? nullptr : &m_stencilId);
        CMatrix scaled = CMatrix::Identity();
        scaled.m[0][0] = s.x;
        scaled.m[1][1] = s.y;
        scaled.m[2][2] = s.z;
        // The scale stands on the left, so it acts in the volume's local space before the light's
        // rotation and translation. In the other order the light's position would be scaled as
        // well.
        const CMatrix world = scaled * light->GetWorldMatrix();
        if (volume) volume->SetLocalMatrix(world);
        if (renderer) renderer->SetWorldMatrix(world);
        // Parameters are applied after the setter and the world matrix, and before the first pass
        // begins, so each pass of this light sees its own values.
        effect->ApplyParameters();
        CMesh* mesh = volume ? volume->GetMesh() : nullptr;
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            if (mesh) {
                CMeshRenderParams params;
                // Keeps the mesh from using its own effect, so the volume is drawn with the light
                // pass that is currently open.
                params.UseEffect = false;
                mesh->Render(volume, params, kMeshPassColor);
            }
            effect->EndPass();
        }
    }
    effect->End();
}

// Draws one full-screen quad per light inside a single Begin and End. The declaration and vertex
// stream are bound once, so nothing in the loop may rebind them. The null stencil pointer leaves
// the counter alone.
void CRenderPipelineStep::RenderLightsWithScreenQuad(const std::vector<CSceneLight*>& lights, size_t count,
                                                     CShaderEffect* effect, ParameterSetter setter, bool shadows) {
    if (!effect || count == 0) return;
    effect->SetTechnique("DeferredQuad");
    FillScreenQuad();
    gfx::Device* device = GetD3DDevice();
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (device) {
        if (CVertexDeclaration* decl = primitives ? primitives->GetDeclaration(kLightingQuadDeclaration) : nullptr)
            device->SetVertexDeclaration(decl->GetD3DDeclaration());
        if (m_quad) device->SetStreamSource(0, m_quad->GetD3DBuffer(), 0, kQuadStride);
    }
    effect->Begin();
    const uint32_t passes = effect->GetPassCount();
    for (size_t i = 0; i < count; ++i) {
        setter(lights[i], effect, shadows, nullptr);
        effect->ApplyParameters();
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            DrawStrip();
            effect->EndPass();
        }
    }
    effect->End();
}

// No effect is open when the shadow map is rendered, so no End and Begin pair is needed around it
// here. The map still has to come before this light's quad, since the next light that casts
// shadows overwrites it.
void CRenderPipelineStep::RenderLightsWithClipSpaceQuad(const std::vector<CSceneLight*>& lights, size_t count,
                                                        CShaderEffect* effect, ParameterSetter setter, bool shadows) {
    if (!effect) return;
    for (size_t i = 0; i < count; ++i) {
        CSceneLight* light = lights[i];
        if (shadows && light->GetCastShadows()) RenderShadowMap(light);
        setter(light, effect, shadows, &m_stencilId);
        effect->SetTechnique("DeferredQuad");
        RenderQuadWithVertexShader(effect);
    }
}

// Renders the scene's shadow casters from the light into the shared map, then restores the
// renderer's matrices and targets. It returns before changing any state if the renderer, the
// pipeline, either target or the projection is unavailable.
void CRenderPipelineStep::RenderShadowMap(CSceneLight* light) {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer || !m_pipeline) return;
    CTexture* map = m_pipeline->FindTarget("SHADOWMAP", false);
    CTexture* depth = m_pipeline->FindTarget("SHADOWMAPDEPTHSTENCIL", false);
    if (!map || !depth) return;
    CMatrix view, projection;
    // A degenerate projection renders no map (the light's passes send CastShadows false).
    if (!ComputeLightShadowMatrices(light, view, projection)) return;
    // These are copies, not references, because the renderer's own matrices are overwritten a few
    // lines below and the old values are needed at the end.
    const CMatrix savedView = renderer->GetViewMatrix();
    const CMatrix savedProjection = renderer->GetProjectionMatrix();
    // The current targets are pushed before the map is bound, so that the pop at the end brings
    // back those of the light pass.
    renderer->PushRenderTargets();
    BindRenderTargets(map, nullptr, nullptr, nullptr);
    renderer->PushDepthTarget(depth);
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(projection);
    // The clear happens even when the pipeline's shadows are not activated, so the map then holds
    // just the cleared values instead of the previous light's casters. Depth 1.0 is the far end of
    // the range.
    renderer->ClearTarget(kClearDepth | kClearTarget, CColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    if (m_pipeline->GetActivateShadows()) {
        if (CSceneGraph* graph = m_pipeline->GetSceneGraph()) graph->RenderShadowCasters();
    }
    renderer->SetViewMatrix(savedView);
    renderer->SetProjectionMatrix(savedProjection);
    renderer->PopRenderTargets();
    renderer->PopDepthTarget();
}

}  // namespace brisko
