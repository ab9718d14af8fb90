/*
 * Feeds a device effect the values of its parameters. Begin walks the platform effect's entries:
 * one with a semantic is bound from the renderer or the hooks through BindSemantic, a free one is
 * written from the value it holds. ApplyParameters repeats just the semantic part. Most Send
 * helpers end in a change test against the value kept in the entry, so that copy has to follow
 * what the effect really holds. Where a source is missing nothing is sent, and the effect keeps
 * its previous value.
 */
#include "render/CParameteredShaderEffect.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/CPropertyInfo.h"
#include "core/Converters.h"
#include "render/CFogTuning.h"
#include "render/CRenderer.h"
#include "render/CTextureBaseAsset.h"
#include "render/CVisualTuning.h"
#include "render/RendererHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CParameteredShaderEffect, CShaderEffectBase, false)
void CParameteredShaderEffect::RegisterProperties(CClassInfo*) {}

// The fog values of the renderer's visual tuning; invalid without a visual tuning or its fog.
struct FogValues {
    bool valid = false;
    CColor color;
    float floats[8] = {};   // in the order of the fog semantics after the colour
};

namespace {

FogValues ReadFog(CRenderer* renderer) {
    FogValues fog;
    CBaseClass* tuning = renderer ? renderer->GetVisualTuning() : nullptr;
    if (!tuning || !tuning->IsKindOf(CVisualTuning::kClassName)) return fog;
    const CFogTuning* f = static_cast<CVisualTuning*>(tuning)->GetFogTuning();
    if (!f) return fog;
    fog.color = f->GetColor();
    // BindSemantic picks from this array by subtracting semantic values, so the order here must
    // stay in step with the fog semantics.
    const float values[8] = {f->GetDepthFactor(),   f->GetHeightFactor(),  f->GetMinimumDepth(),
                             f->GetMaximumDepth(),  f->GetMinimumHeight(), f->GetMaximumHeight(),
                             f->GetMinimumDepthAttenuation(), f->GetMaximumDepthAttenuation()};
    std::copy(std::begin(values), std::end(values), fog.floats);
    fog.valid = true;
    return fog;
}

// The types whose value goes to the effect through SetVector; a three-component one is padded to
// four floats.
bool IsVectorType(int32_t t) {
    return t == PARAMETER_TYPE_Vector3 || t == PARAMETER_TYPE_Vector4 || t == PARAMETER_TYPE_Color;
}

}  // namespace

// Lives for one binding pass, so that several fog parameters in an effect share a single look at
// the visual tuning.
struct CParameteredShaderEffect::BindContext {
    CRenderer* renderer = CRenderer::Get();
    bool fogRead = false;
    FogValues fog;
    const FogValues& Fog() {
        if (!fogRead) {
            fog = ReadFog(renderer);
            // Set even when the result is invalid, so a missing fog is not looked up again in the
            // same pass.
            fogRead = true;
        }
        return fog;
    }
};

namespace {

// The change tests: each stores the new value, clears dirty and tells whether the effect must be
// called.
bool MatrixChanged(EffectParameterEntry& e, const CMatrix& m) {
    // Compares bytes, not numbers: 0.0 and -0.0 count as a change here, whereas the float tests
    // below treat them as equal.
    bool changed = e.IsDirty() || std::memcmp(e.values.data(), &m.m[0][0], sizeof(float) * 16) != 0;
    std::memcpy(e.values.data(), &m.m[0][0], sizeof(float) * 16);
    e.SetFlag(EffectParameterEntry::kDirty, false);
    return changed;
}

bool FloatsChanged(EffectParameterEntry& e, const float* v, int count) {
    bool changed = e.IsDirty();
    // Runs to the end without an early exit, because each value has to be stored even after a
    // difference is found. With a count of 3 the fourth stored float stays as it was.
    for (int i = 0; i < count; ++i) {
        if (e.values[static_cast<size_t>(i)] != v[i]) changed = true;   // a NaN always counts as changed
        e.values[static_cast<size_t>(i)] = v[i];
    }
    e.SetFlag(EffectParameterEntry::kDirty, false);
    return changed;
}

bool FloatChanged(EffectParameterEntry& e, float v) {
    bool changed = e.IsDirty() || e.floatValue != v;
    e.floatValue = v;
    e.SetFlag(EffectParameterEntry::kDirty, false);
    return changed;
}

void SendMatrix(gfx::Effect* fx, EffectParameterEntry& e, const CMatrix& m) {
    // The type is tested first: on a mismatch the change test does not run, so the entry keeps
    // both its stored value and its dirty flag.
    if (e.valueType != PARAMETER_TYPE_Matrix || !MatrixChanged(e, m)) return;
    gfx::D3DXMATRIX d;
    std::memcpy(&d, &m.m[0][0], sizeof(d));
    fx->SetMatrix(e.handle, &d);
}

void SendVector4(gfx::Effect* fx, EffectParameterEntry& e, const float v[4]) {
    if (!IsVectorType(e.valueType) || !FloatsChanged(e, v, 4)) return;
    const gfx::D3DXVECTOR4 d{v[0], v[1], v[2], v[3]};
    fx->SetVector(e.handle, &d);
}

// Light directions and positions: three floats compared, sent with a fourth component 0.
void SendVector3(gfx::Effect* fx, EffectParameterEntry& e, const CVector3& v) {
    const float f[3] = {v.x, v.y, v.z};
    if (!IsVectorType(e.valueType) || !FloatsChanged(e, f, 3)) return;
    const gfx::D3DXVECTOR4 d{v.x, v.y, v.z, 0.0f};
    fx->SetVector(e.handle, &d);
}

void SendColor(gfx::Effect* fx, EffectParameterEntry& e, const CColor& c) {
    const float v[4] = {c.r, c.g, c.b, c.a};
    SendVector4(fx, e, v);
}

void SendFloat(gfx::Effect* fx, EffectParameterEntry& e, float v) {
    if (e.valueType != PARAMETER_TYPE_Float || !FloatChanged(e, v)) return;
    fx->SetFloat(e.handle, v);
}

CMatrix Inverse(const CMatrix& m) {
    // Invert works in place, so a copy is inverted and the caller's matrix stays as it was.
    CMatrix r = m;
    r.Invert();
    return r;
}

// The direction or colour of the directional light nearest the world matrix's origin.
void SendNearestDirectionalLight(gfx::Effect* fx, EffectParameterEntry& e, CRenderer* r,
                                 const CLightingContext* lights, const RendererHooks& hooks) {
    if (!lights || !hooks.lightCount || !hooks.lightAt) return;
    const CVector3 at = r->GetWorldMatrix().GetTranslation();
    const int32_t count = hooks.lightCount(lights, LIGHT_LIST_Directional);
    LightValues light;
    bool found = false;
    float best = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        LightValues l;
        if (!hooks.lightAt(lights, LIGHT_LIST_Directional, i, &l)) continue;
        const CVector3 p = l.world.GetTranslation();
        const float dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
        // The squared distance is enough to rank the lights and saves a square root. Offsets of
        // (1, 2, 2) and (3, 0, 0) both give 9, a tie.
        const float d = dx * dx + dy * dy + dz * dz;
        if (!found || d < best) {   // the first light wins a tie
            found = true;
            best = d;
            light = l;
        }
    }
    if (!found) return;
    // Axis 2 of the light's world matrix is its direction. Only the chosen light is sent, after
    // the loop, so the change test sees the final value and not each candidate.
    if (e.kind == SEMANTIC_NearestLightDirectionalDirection) SendVector3(fx, e, light.world.GetAxis(2));
    else SendColor(fx, e, light.diffuseColor);
}

void SendNearestPointLight(gfx::Effect* fx, EffectParameterEntry& e, CRenderer* r, const CLightingContext* lights,
                           const RendererHooks& hooks) {
    LightValues light;
    if (!lights || !hooks.nearestPointLight ||
        !hooks.nearestPointLight(lights, r->GetWorldMatrix().GetTranslation(), &light))
        return;
    if (e.kind == SEMANTIC_NearestLightPointPosition) SendVector3(fx, e, light.world.GetTranslation());
    else SendColor(fx, e, light.diffuseColor);
}

// The light at the entry's index in the directional or the point list.
void SendIndexedLight(gfx::Effect* fx, EffectParameterEntry& e, const CLightingContext* lights,
                      const RendererHooks& hooks) {
    const bool directional = e.kind == SEMANTIC_LightDirectionalDirection || e.kind == SEMANTIC_LightDirectionalColor;
    const int32_t list = directional ? LIGHT_LIST_Directional : LIGHT_LIST_Point;
    LightValues light;
    // The index is checked against the list before the light is fetched. With two lights in the
    // list, index 2 sends nothing.
    if (!lights || !hooks.lightCount || !hooks.lightAt || e.index < 0 || e.index >= hooks.lightCount(lights, list) ||
        !hooks.lightAt(lights, list, e.index, &light))
        return;
    if (e.kind == SEMANTIC_LightDirectionalDirection) SendVector3(fx, e, light.world.GetAxis(2));
    else if (e.kind == SEMANTIC_LightPointPosition) SendVector3(fx, e, light.world.GetTranslation());
    else SendColor(fx, e, light.diffuseColor);
}

void SendLightByName(gfx::Effect* fx, EffectParameterEntry& e, const CLightingContext* lights,
                     const RendererHooks& hooks) {
    LightValues light;
    if (!lights || !hooks.lightByName || !hooks.lightByName(lights, e.semanticName, &light)) return;
    switch (e.kind) {
    case SEMANTIC_LightByNameDirection: SendVector3(fx, e, light.world.GetAxis(2)); break;
    case SEMANTIC_LightByNamePosition: SendVector3(fx, e, light.world.GetTranslation()); break;
    case SEMANTIC_LightByNameColor: SendColor(fx, e, light.diffuseColor); break;
    case SEMANTIC_LightByNameDiffuseColor: SendFloat(fx, e, light.diffuseFactor); break;
    // BindSemantic sends five semantics here, so the default stands for the one left over, the
    // maximum distance.
    default: SendFloat(fx, e, light.diffuseMaxDistance); break;
    }
}

// The texture the pipeline rendered under the entry's name, set when it changed.
void BindRenderedMap(gfx::Effect* fx, EffectParameterEntry& e, const RendererHooks& hooks) {
    if (e.valueType != PARAMETER_TYPE_Texture || !hooks.findRenderedMap) return;
    CBaseClass* map = hooks.findRenderedMap(e.semanticName);
    if (!map) return;
    gfx::BaseTexture* texture = CPlatformShaderEffect::DeviceTextureOf(map);
    // Both pointers are compared: the same map object may come back with a different device
    // texture, which must then be set again.
    if (e.IsDirty() || map != e.object || texture != e.cachedTexture) {
        e.object = map;
        e.cachedTexture = texture;
        fx->SetTexture(e.handle, texture);
    }
    e.SetFlag(EffectParameterEntry::kDirty, false);
}

// The pipeline's target size, else the viewport's.
void BindRenderTargetSize(gfx::Effect* fx, EffectParameterEntry& e, const RendererHooks& hooks) {
    float w = 0.0f, h = 0.0f;
    gfx::RECT rect{};
    // The branch is empty because the call in the condition has already filled in w and h.
    if (hooks.pipelineTargetSize && hooks.pipelineTargetSize(&w, &h)) {
    } else if (hooks.viewportRect && hooks.viewportRect(&rect)) {
        // The right and bottom edges are exclusive: a rectangle from 100 to 740 is 640 wide.
        w = static_cast<float>(rect.right - rect.left);
        h = static_cast<float>(rect.bottom - rect.top);
    } else {
        return;
    }
    if (!IsVectorType(e.valueType)) return;
    // Set every time, without the change test.
    e.values[0] = w;
    e.values[1] = h;
    e.values[2] = e.values[3] = 0.0f;
    e.SetFlag(EffectParameterEntry::kDirty, false);
    const gfx::D3DXVECTOR4 v{w, h, 0.0f, 0.0f};
    fx->SetVector(e.handle, &v);
}

}  // namespace

// Binds a single entry with a context of its own, so fog is read afresh on each call.
void CParameteredShaderEffect::BindSemantic(EffectParameterEntry& entry) {
    BindContext context;
    BindSemantic(entry, context);
}

void CParameteredShaderEffect::BindSemantic(EffectParameterEntry& e, BindContext& ctx) {
    gfx::Effect* fx = GetD3DEffect();
    CRenderer* r = ctx.renderer;
    // Without a device effect or a renderer the entry is left untouched, dirty flag included.
    if (!fx || !r) return;
    const RendererHooks& hooks = GetRendererHooks();
    const CLightingContext* lights = r->GetLightingContext();

    switch (e.kind) {
    case SEMANTIC_World: SendMatrix(fx, e, r->GetWorldMatrix()); break;
    case SEMANTIC_WorldInverse: SendMatrix(fx, e, Inverse(r->GetWorldMatrix())); break;
    // World comes first in the product: positions are row vectors, with the translation in row 3,
    // so the leftmost matrix acts first.
    case SEMANTIC_WorldView: SendMatrix(fx, e, r->GetWorldMatrix() * r->GetViewMatrix()); break;
    case SEMANTIC_WorldViewProjection:
        SendMatrix(fx, e, r->GetWorldMatrix() * r->GetViewMatrix() * r->GetProjectionMatrix());
        break;
    case SEMANTIC_ViewProjectionInverse:
        SendMatrix(fx, e, Inverse(r->GetViewMatrix() * r->GetProjectionMatrix()));
        break;
    case SEMANTIC_ViewProjection: SendMatrix(fx, e, r->GetViewMatrix() * r->GetProjectionMatrix()); break;
    case SEMANTIC_View: SendMatrix(fx, e, r->GetViewMatrix()); break;
    case SEMANTIC_ViewInverse: SendMatrix(fx, e, Inverse(r->GetViewMatrix())); break;
    case SEMANTIC_Projection: SendMatrix(fx, e, r->GetProjectionMatrix()); break;
    case SEMANTIC_ProjectionInverse: SendMatrix(fx, e, Inverse(r->GetProjectionMatrix())); break;
    case SEMANTIC_Ambient: SendColor(fx, e, r->GetAmbient()); break;
    case SEMANTIC_Time: SendFloat(fx, e, GetApplicationTime()); break;
    case SEMANTIC_DeltaTime: SendFloat(fx, e, GetFrameTime()); break;
    case SEMANTIC_FloatByName: {
        float v = 0.0f;
        // An unknown name sends nothing, not the 0 that v starts with.
        if (r->GetNamedFloat(e.semanticName, v)) SendFloat(fx, e, v);
        break;
    }
    case SEMANTIC_FloatFourByName: {
        float v[4];
        if (r->GetNamedFloatFour(e.semanticName, v)) SendVector4(fx, e, v);
        break;
    }
    case SEMANTIC_NearestLightDirectionalDirection:
    case SEMANTIC_NearestLightDirectionalColor: SendNearestDirectionalLight(fx, e, r, lights, hooks); break;
    case SEMANTIC_NearestLightPointPosition:
    case SEMANTIC_NearestLightPointColor: SendNearestPointLight(fx, e, r, lights, hooks); break;
    case SEMANTIC_LightDirectionalDirection:
    case SEMANTIC_LightDirectionalColor:
    case SEMANTIC_LightPointPosition:
    case SEMANTIC_LightPointColor: SendIndexedLight(fx, e, lights, hooks); break;
    case SEMANTIC_RenderedMap: BindRenderedMap(fx, e, hooks); break;
    case SEMANTIC_RenderTargetSize: BindRenderTargetSize(fx, e, hooks); break;
    case SEMANTIC_FogColor:
        // Fog may be called twice here at no cost, since the context keeps the first result.
        if (ctx.Fog().valid) SendColor(fx, e, ctx.Fog().color);
        break;
    case SEMANTIC_FogDepthFactor:
    case SEMANTIC_FogHeightFactor:
    case SEMANTIC_FogMinimumDepth:
    case SEMANTIC_FogMaximumDepth:
    case SEMANTIC_FogMinimumHeight:
    case SEMANTIC_FogMaximumHeight:
    case SEMANTIC_FogMinimumDepthAttenuation:
    case SEMANTIC_FogMaximumDepthAttenuation:
        // The offset from the first float semantic is the array index: the minimum depth is two
        // after the depth factor, so it takes floats[2]. This relies on the eight semantics having
        // consecutive values in the order of the cases above.
        if (ctx.Fog().valid) SendFloat(fx, e, ctx.Fog().floats[e.kind - SEMANTIC_FogDepthFactor]);
        break;
    case SEMANTIC_LightByNameDirection:
    case SEMANTIC_LightByNamePosition:
    case SEMANTIC_LightByNameColor:
    case SEMANTIC_LightByNameDiffuseColor:
    case SEMANTIC_LightByNameDiffuseMaxDistance: SendLightByName(fx, e, lights, hooks); break;
    case SEMANTIC_ClipPlaneDistances: {
        float nearZ = 0.0f, farZ = 0.0f;
        if (!hooks.viewportClipDistances || !hooks.viewportClipDistances(&nearZ, &farZ)) break;
        const float v[4] = {nearZ, farZ, 0.0f, 0.0f};
        SendVector4(fx, e, v);
        break;
    }
    default: break;
    }
}

// Copies the effect's current value into the entry. The caller must have made sure that there is
// an effect and that the entry has a property.
void CParameteredShaderEffect::ReadBackParameter(EffectParameterEntry& e) {
    gfx::Effect* fx = GetD3DEffect();
    switch (e.property->GetTypeCode()) {
    case kTypeColor: {
        gfx::D3DXVECTOR4 v{};
        // Read into a local first, so a failed read leaves the held value alone.
        if (Succeeded(fx->GetVector(e.handle, &v))) e.values = {v.x, v.y, v.z, v.w};
        break;
    }
    case kTypeFloat: fx->GetFloat(e.handle, &e.floatValue); break;
    case kTypeBool: {
        bool v = false;
        if (Succeeded(fx->GetBool(e.handle, &v))) e.boolValue = v;
        break;
    }
    case kTypeInt: fx->GetInt(e.handle, &e.intValue); break;
    default: break;   // textures are never read back
    }
    // Set for types that are not read as well, so a writable texture entry is not sent here again
    // on the next Begin.
    e.SetFlag(EffectParameterEntry::kValueHeld, true);
}

// Sends a value held by the entry to the effect, chosen by the property's type and without a
// change test; the caller picks the entries that are dirty.
void CParameteredShaderEffect::WriteFreeParameter(EffectParameterEntry& e) {
    gfx::Effect* fx = GetD3DEffect();
    CPlatformShaderEffect& platform = GetPlatform();
    switch (e.property->GetTypeCode()) {
    case kTypeColor: {
        const gfx::D3DXVECTOR4 v{e.values[0], e.values[1], e.values[2], e.values[3]};
        fx->SetVector(e.handle, &v);
        break;
    }
    case kTypeFloat: fx->SetFloat(e.handle, e.floatValue); break;
    case kTypeBool: fx->SetBool(e.handle, e.boolValue); break;
    case kTypeInt:
        if (e.handle) fx->SetInt(e.handle, e.intValue);
        break;
    case kTypeObjectPointer:
        // A null object clears the texture slot. Texture assets and cube assets take their own
        // paths, and any other object is handed over as a texture itself.
        if (!e.object) fx->SetTexture(e.handle, nullptr);
        else if (e.object->IsKindOf("CTextureAsset")) platform.SetTextureFromAsset(e.handle, e.object);
        else if (e.object->IsKindOf("CTextureCubeAsset")) platform.SetCubeTextureFromAsset(e.handle, e.object);
        else platform.SetTexture(e.handle, e.object);
        break;
    default: break;
    }
    e.SetFlag(EffectParameterEntry::kDirty, false);
}

void CParameteredShaderEffect::Begin() {
    gfx::Effect* fx = GetD3DEffect();
    if (!fx) return;
    // From here to EndParameterBlock the effect records the values set on it instead of applying
    // them; applying the block then makes them take effect together.
    fx->BeginParameterBlock();
    BindContext context;
    for (EffectParameterEntry& e : GetPlatform().GetEntries()) {
        // An entry is read back when it holds no value yet, and on every pass when its property is
        // read-only, so the property shows what the effect currently has.
        const bool readBack = e.property && (!(e.flags & EffectParameterEntry::kValueHeld) ||
                                             e.property->GetValueAccessor()->IsReadOnly());
        // Values set inside the block are not visible until it is applied, so a bound entry reads
        // the effect's value before its binding: the change test then compares with what the effect
        // really holds.
        if (readBack) ReadBackParameter(e);
        // A semantic takes precedence over the property's own value. A free entry is written only
        // if it is dirty, writable and was not read back in this pass, as its value would then
        // have just come from the effect.
        if (e.kind != SEMANTIC_None) BindSemantic(e, context);
        else if (!readBack && e.property && e.IsDirty() && !e.property->GetValueAccessor()->IsReadOnly())
            WriteFreeParameter(e);
    }
    gfx::D3DXHANDLE block = fx->EndParameterBlock();
    fx->ApplyParameterBlock(block);
    // A new block is recorded on each call, so leaving this one undeleted would pile up one per
    // Begin.
    fx->DeleteParameterBlock(block);
    fx->CommitChanges();
    // Comes last so that the base begins the effect with the new values already in it.
    CShaderEffectBase::Begin();
}

// Refreshes the bound entries alone, without beginning the effect. Free parameters are not written
// here and stay dirty until the next Begin.
void CParameteredShaderEffect::ApplyParameters() {
    gfx::Effect* fx = GetD3DEffect();
    if (!fx) return;
    fx->BeginParameterBlock();
    BindContext context;
    for (EffectParameterEntry& e : GetPlatform().GetEntries())
        if (e.kind != SEMANTIC_None) BindSemantic(e, context);
    gfx::D3DXHANDLE block = fx->EndParameterBlock();
    fx->ApplyParameterBlock(block);
    fx->DeleteParameterBlock(block);
    fx->CommitChanges();
}

bool CParameteredShaderEffect::HasParameter(const std::string& name) const {
    gfx::Effect* fx = GetD3DEffect();
    // Asks the effect itself rather than the entry list; without an effect the answer is false.
    return fx && fx->GetParameterByName(nullptr, name.c_str()) != nullptr;
}

// Scans the effect's parameters again. With reuse, existing entries are marked stale before the
// scan, and the stale properties and then the stale entries are removed after it; marking later
// would undo what the scan found. Without reuse nothing is marked or removed here.
void CParameteredShaderEffect::RescanParameters(bool reuse) {
    CPlatformShaderEffect& platform = GetPlatform();
    if (reuse)
        for (EffectParameterEntry& e : platform.GetEntries()) e.SetFlag(EffectParameterEntry::kStale, true);
    platform.ScanParameters(reuse);
    if (reuse) {
        RemoveStaleProperties();
        platform.RemoveStaleEntries();
    }
}

void CParameteredShaderEffect::ClearParameters() { GetPlatform().FreeParameterValues(); }

}  // namespace brisko
