/*
 * Draws lines, rectangles, boxes, cylinders, spheres and arcs from vertices built on the spot, and
 * hit-tests the world-space shapes. Most draws go through Emit, which opens a basic shader, draws
 * and closes it; with the pick flag the world-space methods update m_pickDistance instead. Colour,
 * current texture and technique override are set before a draw, and opening a basic shader uses up
 * the last two. Initialize loads the shaders and vertex declarations and publishes the object as
 * the global instance; Uninitialize undoes both.
 */
#include "sceneobjects/CDrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/CPackage.h"
#include "core/FilePaths.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CVertexDeclaration.h"
#include "sceneobjects/DrawPrimitivesLink.h"
#include "scene/RayIntersection.h"
#include "render/RenderDevice.h"
#include "render/RendererHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CDrawPrimitives, CBaseClass, true)

void CDrawPrimitives::RegisterProperties(CClassInfo*) {}

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr const char* kShaderFolder = "Common\\Shaders\\BasicShaders\\HLSL\\";
constexpr const char* kDottedLineFile = "Common\\Textures\\DrawPrimitives\\DottedLine.png";

// The object initialized last. It is cleared only by the object it points to, so an older one
// shutting down leaves a newer one registered.
CDrawPrimitives* g_instance = nullptr;
// InitializeContext reads this once, so a change does not load or unload the shaders of an object
// that is already initialized.
bool g_basicShadersEnabled = true;

// How one basic shader is driven. The name builds the .fx path and is also the key of FindShader,
// so an entry and its file must be renamed together. ByAlpha chooses the technique from the
// current colour's alpha, ByTexture from whether a texture is current, and EffectDefault leaves
// the technique alone.
struct KindInfo {
    const char* name;
    int32_t declaration;   // 1 to 10
    enum Technique { EffectDefault, ByAlpha, ByTexture } technique;
    bool color;
    bool texture;   // kinds 10 and 11 set it only when one is current
};

// Indexed by kind - 1.
const KindInfo kKinds[kBasicShaderCount] = {
    {"BasicWireframe", 1, KindInfo::EffectDefault, true, false},
    {"BasicWireframeNormal", 10, KindInfo::EffectDefault, true, false},
    {"BasicWireframeColor", 2, KindInfo::EffectDefault, false, false},
    {"BasicWireframeTransformed", 5, KindInfo::EffectDefault, true, false},
    {"BasicWireframeTransformedTex1", 7, KindInfo::EffectDefault, true, true},
    {"BasicSolid", 1, KindInfo::ByAlpha, true, false},
    {"BasicSolidTex2Color", 4, KindInfo::EffectDefault, false, true},
    {"BasicSolidTransformed", 5, KindInfo::ByAlpha, true, false},
    {"BasicSolidTransformedColor", 6, KindInfo::ByAlpha, false, false},
    {"BasicSolidTransformedTex2", 8, KindInfo::ByTexture, true, true},
    {"BasicSolidTransformedTex2Color", 9, KindInfo::ByTexture, false, true},
    {"BasicBlinn", 10, KindInfo::ByAlpha, true, false},
};

// Load order of the basic shaders (kind numbers).
const int32_t kLoadOrder[kBasicShaderCount] = {1, 2, 3, 4, 5, 12, 6, 8, 9, 10, 11, 7};

// One element of a vertex layout; offset counts bytes from the start of the vertex.
struct Element {
    uint16_t offset;
    int32_t type;
    int32_t usage;
};
// Only the first count entries of elements are passed on; the rest stay zero.
struct DeclarationInfo {
    int32_t count;
    Element elements[3];
};
// Indexed by declaration number - 1. The offsets must agree with the vertex structs below and with
// the stride given to the draw call. Number 9, for example, has a Float4 at 0, a Float2 at 16 and
// a Float4 at 24, which makes 40 bytes a vertex.
const DeclarationInfo kDeclarations[kPrimitiveDeclarationCount] = {
    {1, {{0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position}}},
    {2, {{0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position}, {12, VERTEX_TYPE_Float4, VERTEX_USAGE_Color}}},
    {2, {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_Position}, {16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord}}},
    {3,
     {{0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position},
      {12, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord},
      {20, VERTEX_TYPE_Float4, VERTEX_USAGE_Color}}},
    {1, {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_PositionT}}},
    {2, {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_PositionT}, {16, VERTEX_TYPE_Float4, VERTEX_USAGE_Color}}},
    {2, {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_PositionT}, {16, VERTEX_TYPE_Float1, VERTEX_USAGE_TexCoord}}},
    {2, {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_PositionT}, {16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord}}},
    {3,
     {{0, VERTEX_TYPE_Float4, VERTEX_USAGE_PositionT},
      {16, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord},
      {24, VERTEX_TYPE_Float4, VERTEX_USAGE_Color}}},
    {2, {{0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position}, {12, VERTEX_TYPE_Float3, VERTEX_USAGE_Normal}}},
};

struct V3 {
    float x, y, z;
};
// Matches declaration 10: 24 bytes, with the normal at offset 12. The position comes first, so
// PickTriangles can walk an array of these as floats, six to a vertex.
struct VN {
    float x, y, z, nx, ny, nz;
};
// Matches declaration 5: an already transformed position of 16 bytes.
struct S4 {
    float x, y, z, rhw;
};
// Matches declaration 7: the single texture coordinate at offset 16 runs along a dotted line.
struct S5 {
    float x, y, z, rhw, u;
};
// Matches declaration 8: the texture coordinates sit at offset 16, in 24 bytes a vertex.
struct S6 {
    float x, y, z, rhw, u, v;
};

S4 Screen(float x, float y) { return {x, y, 0.9f, 1.0f}; }

// A plain function, because the lookup hook takes a function pointer. It goes through g_instance,
// so it yields null once that object has shut down.
CShaderEffect* LookupBasicShader(const char* name) {
    return g_instance && name ? g_instance->FindShader(name) : nullptr;
}

CMatrix Translation(float x, float y, float z) { return CMatrix(CVector3(x, y, z)); }

CMatrix Scaling(float x, float y, float z) {
    CMatrix m = CMatrix::Identity();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

// Closest points of a ray (t >= 0) and a segment p + s d (s in [0, 1]); squared distance.
float RaySegment(const CVector3& o, const CVector3& w, const CVector3& p, const CVector3& d, float& t, float& s) {
    // Minimises |r + t w - s d| squared. Setting both derivatives to zero gives s = (a f - b e) /
    // (a c - b b) and t = (b s - e) / a.
    const CVector3 r = o - p;
    const float a = w.Dot(w), b = w.Dot(d), c = d.Dot(d), e = w.Dot(r), f = d.Dot(r);
    const float denominator = a * c - b * b;
    // The denominator is close to zero when ray and segment are parallel or either has no length.
    // Then s starts at 0, and the projection further down finds the matching point.
    s = denominator > 1e-12f ? std::clamp((a * f - b * e) / denominator, 0.0f, 1.0f) : 0.0f;
    // Clamping at 0 keeps points behind the ray's origin from counting. As this moves the point on
    // the ray, s no longer fits it and has to be computed again.
    t = a > 0.0f ? std::max(0.0f, (b * s - e) / a) : 0.0f;
    // Re-project the segment parameter on the clamped ray point.
    s = c > 0.0f ? std::clamp((w * t + r).Dot(d) / c, 0.0f, 1.0f) : 0.0f;
    const CVector3 between = (o + w * t) - (p + d * s);
    return between.Dot(between);
}

}  // namespace

// One shared set of callbacks that callers fill in through the reference. A callback left null is
// tolerated: picking tolerance then becomes 0 and the light parameters are not set.
DrawPrimitivesViewHooks& GetDrawPrimitivesViewHooks() {
    static DrawPrimitivesViewHooks hooks;
    return hooks;
}

CDrawPrimitives::CDrawPrimitives() {
    BRISKO_CONSTRUCT_CLASS();
    ResetContext();
}

// Takes back the global registrations if this object still holds them, so no hook is left pointing
// at a destroyed object. Shaders and declarations are released by Uninitialize, not here.
CDrawPrimitives::~CDrawPrimitives() {
    if (g_instance == this) {
        g_instance = nullptr;
        SetBasicShaderLookup(nullptr);
        if (GetScenePrimitives() == this) SetScenePrimitives(nullptr);
    }
}

CDrawPrimitives* CDrawPrimitives::Get() { return g_instance; }

void CDrawPrimitives::SetBasicShadersEnabled(bool on) { g_basicShadersEnabled = on; }
bool CDrawPrimitives::GetBasicShadersEnabled() { return g_basicShadersEnabled; }

// The context is built before the object is published, so a lookup through the hooks finds the
// shader table already filled.
Result CDrawPrimitives::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    InitializeContext();
    g_instance = this;
    SetBasicShaderLookup(&LookupBasicShader);
    SetScenePrimitives(this);
    return kOk;
}

Result CDrawPrimitives::Uninitialize() {
    ReleaseContext();
    if (g_instance == this) {
        g_instance = nullptr;
        SetBasicShaderLookup(nullptr);
        // Another object may have been installed as the scene primitives meanwhile; that one is
        // left in place.
        if (GetScenePrimitives() == this) SetScenePrimitives(nullptr);
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Gives the fields their starting values without releasing anything, so it must not run while
// shaders or declarations are held. The 16 segments and 4 stacks decide how finely round shapes
// are divided.
void CDrawPrimitives::ResetContext() {
    m_dottedLine = nullptr;
    m_color = CColor(1, 1, 1, 1);
    m_pickOrigin = CVector3(0, 0, 0);
    m_pickDirection = CVector3(0, 0, 0);
    m_pickDistance = std::numeric_limits<float>::max();
    m_segments = 16;
    m_stacks = 4;
    m_currentTexture = nullptr;
    m_techniqueOverride.clear();
    m_hasTechniqueOverride = false;
    m_package = nullptr;
    m_declarations.fill(nullptr);
    m_reserved = 0;
    m_shaders.fill(nullptr);
    m_currentShader = nullptr;
}

// Creates what drawing needs. With basic shaders disabled the shader slots and the dotted-line
// texture stay null, but the vertex declarations are still made, so callers can draw with their
// own shader.
void CDrawPrimitives::InitializeContext() {
    if (g_basicShadersEnabled) {
        m_dottedLine = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        // File name and mip count are stored before Initialize, which is expected to deliver the
        // texture. If it does not, the pointer goes back to null, and the dotted methods take that
        // as a sign to draw nothing.
        m_dottedLine->StoreAssetFilename(MakeFilename(kDottedLineFile, kFolderData));
        m_dottedLine->StoreMipMaps(1);
        if (Failed(m_dottedLine->Initialize()) || !m_dottedLine->GetTexture()) {
            m_dottedLine->Uninitialize();
            m_dottedLine = nullptr;
        }
        m_package = static_cast<CPackage*>(CPackage::CreateInstance());
        m_package->Initialize();
        for (int32_t kind : kLoadOrder) {
            const KindInfo& info = kKinds[kind - 1];
            auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
            asset->Initialize();
            asset->SetAssetFilename(MakeFilename(std::string(kShaderFolder) + info.name + ".fx", kFolderData));
            // The package holds the asset while the effect only uses it, hence the release order
            // in ReleaseContext.
            m_package->AddObject(asset);
            auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
            effect->Initialize();
            effect->SetShaderEffectAsset(asset);
            effect->SetName(info.name);
            // Stored by kind number, not by load order, so GetShader and kKinds share the same
            // index.
            m_shaders[static_cast<size_t>(kind - 1)] = effect;
        }
    }
    for (int32_t i = 0; i < kPrimitiveDeclarationCount; ++i) {
        const DeclarationInfo& info = kDeclarations[i];
        auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        // The element count is set before the elements, and all of them before Initialize.
        decl->SetElementCount(info.count);
        for (int32_t e = 0; e < info.count; ++e)
            decl->SetElement(e, info.elements[e].offset, info.elements[e].type, info.elements[e].usage, 0);
        decl->Initialize();
        m_declarations[static_cast<size_t>(i)] = decl;
    }
    m_reserved = 0;
}

void CDrawPrimitives::ReleaseContext() {
    // The effects go before the package that holds their assets.
    for (CShaderEffect*& shader : m_shaders) {
        if (shader) shader->Uninitialize();
        shader = nullptr;
    }
    if (m_package) m_package->Uninitialize();
    m_package = nullptr;
    for (CVertexDeclaration*& decl : m_declarations) {
        if (decl) decl->Uninitialize();
        decl = nullptr;
    }
    if (m_dottedLine) m_dottedLine->Uninitialize();
    m_dottedLine = nullptr;
    // m_currentShader only borrowed one of the effects released above, so it must not outlive
    // them.
    m_currentShader = nullptr;
}

// Kinds count from 1. Numbers outside the table give null, as does a slot whose shader was not
// loaded.
CShaderEffect* CDrawPrimitives::GetShader(int32_t kind) const {
    return kind >= 1 && kind <= kBasicShaderCount ? m_shaders[static_cast<size_t>(kind - 1)] : nullptr;
}

// Compares the exact, case-sensitive names of kKinds; an unknown name gives null.
CShaderEffect* CDrawPrimitives::FindShader(const std::string& name) const {
    for (int32_t kind = 1; kind <= kBasicShaderCount; ++kind)
        if (name == kKinds[kind - 1].name) return m_shaders[static_cast<size_t>(kind - 1)];
    return nullptr;
}

CVertexDeclaration* CDrawPrimitives::GetDeclaration(int32_t index) const {
    return index >= 1 && index <= kPrimitiveDeclarationCount ? m_declarations[static_cast<size_t>(index - 1)] : nullptr;
}

// Applies to the next basic shader that is opened and is dropped after it. The separate flag lets
// an empty name count as an override too.
void CDrawPrimitives::SetTechniqueOverride(const std::string& technique) {
    m_techniqueOverride = technique;
    m_hasTechniqueOverride = true;
}

// ---- Shaders ----

void CDrawPrimitives::BeginBasicShader(uint32_t flags, int32_t kind, CShaderEffect* shader) {
    // Picking needs no shader. The early returns here happen before the texture and the override
    // are consumed, so both stay set for the next real draw.
    if (flags & kPrimPick) return;
    // Both choices read declaration 10, so a solid shape can send the same position and normal
    // vertices either way.
    if (kind == BASIC_SHADER_Default) kind = (flags & kPrimWireframe) ? BASIC_SHADER_WireframeNormal : BASIC_SHADER_Blinn;
    if (kind < 1 || kind > kBasicShaderCount) return;
    // A shader passed in replaces the table's effect, but kind still decides the declaration and
    // which parameters are set.
    if (!shader) shader = m_shaders[static_cast<size_t>(kind - 1)];
    if (!shader) return;
    const KindInfo& info = kKinds[kind - 1];
    gfx::Device* device = GetD3DDevice();
    CVertexDeclaration* decl = GetDeclaration(info.declaration);
    if (device && decl) device->SetVertexDeclaration(decl->GetD3DDeclaration());

    // Automatic choice of technique, skipped when an override waits to be applied below. A colour
    // with alpha 0.5, for example, selects the transparent technique of a ByAlpha kind, while
    // alpha 1 selects the default.
    if (!m_hasTechniqueOverride) {
        if (info.technique == KindInfo::ByAlpha)
            shader->SetTechnique(m_color.a < 1.0f ? "TechniqueWithTransparency" : "DefaultTechnique");
        else if (info.technique == KindInfo::ByTexture)
            shader->SetTechnique(m_currentTexture ? "TechniqueWithTexture" : "DefaultTechnique");
    }
    // These two kinds set the texture even when it is null, which clears one left from an earlier
    // draw. The other textured kinds can skip that, since without a texture they choose the
    // default technique.
    if (info.texture && (m_currentTexture || kind == BASIC_SHADER_WireframeTransformedTex1 ||
                         kind == BASIC_SHADER_SolidTex2Color))
        shader->SetTextureByName("Texture", m_currentTexture);
    if (info.color) {
        const float color[4] = {m_color.r, m_color.g, m_color.b, m_color.a};
        shader->SetVectorByName("Color", color);
    }
    // Blinn alone takes lighting. Without a light callback, or when it reports no light, the three
    // light parameters are left as they are.
    if (kind == BASIC_SHADER_Blinn) {
        LightValues light;
        auto source = GetDrawPrimitivesViewHooks().defaultLight;
        if (source && source(&light)) {
            const CColor ambient = CRenderer::Get() ? CRenderer::Get()->GetAmbient() : CColor(0, 0, 0, 1);
            const float a[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
            // The third row of the light's world matrix is its z axis; the fourth component is 0
            // because this is a direction, not a position.
            const float d[4] = {light.world.m[2][0], light.world.m[2][1], light.world.m[2][2], 0.0f};
            const float c[4] = {light.diffuseColor.r, light.diffuseColor.g, light.diffuseColor.b, light.diffuseColor.a};
            shader->SetVectorByName("Ambient", a);
            shader->SetVectorByName("LightDirection", d);
            shader->SetVectorByName("LightColor", c);
        }
    }
    // Parameters and technique must be in place before Begin and BeginPass, so the override goes
    // in last, right ahead of them.
    if (m_hasTechniqueOverride) shader->SetTechnique(m_techniqueOverride);
    shader->Begin();
    shader->BeginPass(0);
    // Remembered so that EndBasicShader closes the same effect. Texture and override are good for
    // one opening and are cleared here.
    m_currentShader = shader;
    m_currentTexture = nullptr;
    m_hasTechniqueOverride = false;
}

// Does nothing when BeginBasicShader returned early, so the two can be paired without checking
// whether a shader was opened.
void CDrawPrimitives::EndBasicShader() {
    if (!m_currentShader) return;
    m_currentShader->EndPass();
    m_currentShader->End();
    m_currentShader = nullptr;
}

// Opens the solid shader with a packed ARGB colour and leaves the pass open. The effect is not
// recorded in m_currentShader, so EndBasicShader does not close it. Fails when the solid shader
// was not loaded.
Result CDrawPrimitives::BeginPackedColor(CBaseClass* object, uint32_t packedColor) {
    CShaderEffect* solid = GetShader(BASIC_SHADER_Solid);
    if (!solid) return kGenericFailure;
    uint32_t c = packedColor;
    if (c == 0) {
        // A colour that stays the same while the object exists, opaque.
        const auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        // The low four address bits are dropped because alignment makes them vary little. The
        // multiplication spreads nearby addresses over different colours, and the mask forces
        // alpha to 255.
        c = 0xFF000000u | static_cast<uint32_t>((key >> 4) * 2654435761u >> 8);
    }
    gfx::Device* device = GetD3DDevice();
    if (device && GetDeclaration(1)) device->SetVertexDeclaration(GetDeclaration(1)->GetD3DDeclaration());
    solid->SetTechnique("DefaultTechnique");
    // Unpacks alpha, red, green and blue from the high byte down, but hands them over as red,
    // green, blue, alpha. 0xFF8000FF becomes about (0.5, 0, 1, 1).
    const float color[4] = {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
    solid->SetVectorByName("Color", color);
    solid->Begin();
    solid->BeginPass(0);
    return kOk;
}

// Common end of most draw methods. The count is in primitives, not vertices, and zero draws
// nothing, which covers shapes divided into no segments.
void CDrawPrimitives::Emit(uint32_t flags, int32_t kind, int32_t primitiveType, uint32_t primitiveCount,
                           const void* vertices, uint32_t stride) {
    gfx::Device* device = GetD3DDevice();
    if (!device || primitiveCount == 0) return;
    // With the caller's shader flag nothing is bound here: the caller must already have a pass
    // open and a vertex declaration that fits the stride.
    const bool own = !(flags & kPrimCallerShader);
    if (own) BeginBasicShader(flags, kind);
    device->DrawPrimitiveUP(CRenderer::ToD3DPrimitiveType(primitiveType), primitiveCount, vertices, stride);
    if (own) EndBasicShader();
}

// ---- Picking ----

void CDrawPrimitives::SetPickRay(const CVector3& origin, const CVector3& direction, float distance) {
    m_pickOrigin = origin;
    m_pickDirection = direction;
    m_pickDistance = distance;
}

void CDrawPrimitives::BeginPickTest(const CRay& ray, float maximumDistance) {
    SetPickRay(ray.origin, ray.direction, maximumDistance);
}

// Moves the ray into the current local space, so shapes can be tested with the untransformed
// points they are drawn from. The inverse is the one for a rigid matrix; with only rotation and
// translation, lengths and therefore hit distances stay the same as in world space.
CRay CDrawPrimitives::GetLocalPickRay() const {
    CMatrix world = CRenderer::Get() ? CRenderer::Get()->GetWorldMatrix() : CMatrix::Identity();
    CMatrix inverse;
    world.RigidInverse(inverse);
    CRay local;
    inverse.TransformPoint(m_pickOrigin, local.origin);
    inverse.TransformDirection(m_pickDirection, local.direction);
    return local;
}

// World-space width of six pixels at the point's depth, so thin lines can be hit equally well near
// and far.
float CDrawPrimitives::GetPixelTolerance(const CVector3& localPoint) const {
    float fov = 0, height = 0;
    CVector3 eye, forward;
    auto view = GetDrawPrimitivesViewHooks().pointerView;
    // Without a view the tolerance is 0, and as a distance is never below 0, no line is hit.
    if (!view || !view(&fov, &height, &eye, &forward) || height <= 0.0f) return 0.0f;
    CVector3 world;
    (CRenderer::Get() ? CRenderer::Get()->GetWorldMatrix() : CMatrix::Identity()).TransformPoint(localPoint, world);
    const float depth = (world - eye).Dot(forward);
    // tan(fov / 2) * 2 * depth is the height of the view at that depth. With a field of view of 90
    // degrees, depth 10 and 600 pixels, one pixel covers 20 / 600 and the tolerance is 0.2.
    return std::tan(fov / 2.0f) * 2.0f * depth / height * 6.0f;
}

// A strip joins consecutive points, so it advances by one; a list takes separate pairs and
// advances by two. Four points are three segments as a strip and two as a list.
void CDrawPrimitives::PickSegments(const CVector3* points, int32_t count, bool strip) {
    const CRay ray = GetLocalPickRay();
    const int32_t step = strip ? 1 : 2;
    for (int32_t i = 0; i + 1 < count; i += step) {
        const CVector3 d = points[i + 1] - points[i];
        float t = 0, s = 0;
        const float squared = RaySegment(ray.origin, ray.direction, points[i], d, t, s);
        // The tolerance is taken at the nearest point of the segment, not at its start, because a
        // long line can span very different depths. The limit only ever goes down, so the nearest
        // hit remains.
        if (t < m_pickDistance && std::sqrt(squared) < GetPixelTolerance(points[i] + d * s)) m_pickDistance = t;
    }
}

// The stride is in floats, not bytes, and the position must be the first three floats of a vertex.
void CDrawPrimitives::PickTriangles(const float* v, int32_t vertexCount, int32_t strideFloats, int32_t type) {
    const CRay ray = GetLocalPickRay();
    auto at = [&](int32_t i) {
        const float* p = v + static_cast<size_t>(i) * strideFloats;
        return CVector3(p[0], p[1], p[2]);
    };
    // A strip or fan of n vertices has n - 2 triangles; with fewer than three vertices the loop
    // does not run.
    const int32_t triangles = type == kPrimitiveTriangleList ? vertexCount / 3 : vertexCount - 2;
    for (int32_t k = 0; k < triangles; ++k) {
        int32_t a, b, c;
        // A list takes three new vertices each time, a strip slides along by one, and a fan keeps
        // vertex 0. For k = 2 that is 6, 7, 8, then 2, 3, 4, then 0, 3, 4.
        if (type == kPrimitiveTriangleList) a = 3 * k, b = 3 * k + 1, c = 3 * k + 2;
        else if (type == kPrimitiveTriangleStrip) a = k, b = k + 1, c = k + 2;
        else a = 0, b = k + 1, c = k + 2;
        float t = 0, u = 0, w = 0;
        if (IntersectRayTriangle(ray.origin, ray.direction, at(a), at(b), at(c), t, u, w) && t > 0.0f &&
            t < m_pickDistance)
            m_pickDistance = t;
    }
}

// ---- Screen space ----

void CDrawPrimitives::DrawLine2d(const CVector2& a, const CVector2& b) {
    const S4 v[2] = {Screen(a.x, a.y), Screen(b.x, b.y)};
    Emit(0, BASIC_SHADER_WireframeTransformed, kPrimitiveLineList, 1, v, sizeof(S4));
}

void CDrawPrimitives::DrawPolyline2d(const CVector2* points, int32_t count) {
    // A strip needs two points, and the check also keeps count - 1 from wrapping when it is
    // converted to unsigned.
    if (!points || count < 2) return;
    std::vector<S4> v;
    v.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) v.push_back(Screen(points[i].x, points[i].y));
    Emit(0, BASIC_SHADER_WireframeTransformed, kPrimitiveLineStrip, static_cast<uint32_t>(count - 1), v.data(),
         sizeof(S4));
}

void CDrawPrimitives::DrawRectOutline2d(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    // Right and bottom are exclusive, so the outline runs on the last pixel inside: from 10 to 20
    // it is drawn at 10 and 19.
    const float r = static_cast<float>(right - 1), b = static_cast<float>(bottom - 1);
    const S4 v[5] = {Screen(l, t), Screen(r, t), Screen(r, b), Screen(l, b), Screen(l, t)};
    Emit(0, BASIC_SHADER_WireframeTransformed, kPrimitiveLineStrip, 4, v, sizeof(S4));
}

// The corners come in strip order: top left, top right, bottom left, bottom right. Texture
// coordinates follow as u, v pairs in the same order; without them the whole texture is shown.
void CDrawPrimitives::DrawQuad2d(const CScreenVertex corners[4], const float* uv, bool callerShader) {
    static const float kDefaultUv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const float* t = uv ? uv : kDefaultUv;
    S6 v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x, corners[i].y, corners[i].z, corners[i].rhw, t[2 * i], t[2 * i + 1]};
    gfx::Device* device = GetD3DDevice();
    if (!device) return;
    // The caller's pass is already open, so only the vertex declaration is bound and no shader is
    // begun or ended.
    if (callerShader) {
        if (CVertexDeclaration* decl = GetDeclaration(8)) device->SetVertexDeclaration(decl->GetD3DDeclaration());
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, v, sizeof(S6));
        return;
    }
    BeginBasicShader(0, BASIC_SHADER_SolidTransformedTex2);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, v, sizeof(S6));
    EndBasicShader();
}

void CDrawPrimitives::DrawRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t flags) {
    // Empty and inverted rectangles draw nothing.
    if (right - left <= 0 || bottom - top <= 0) return;
    if (flags & kPrimWireframe) {
        DrawRectOutline2d(left, top, right, bottom);
        return;
    }
    // Pixel centres lie on whole coordinates in Direct3D 9, so the quad is moved by half a pixel
    // to cover its pixels exactly and keep texels aligned with them.
    const float l = left - 0.5f, t = top - 0.5f, r = right - 0.5f, b = bottom - 0.5f;
    const CScreenVertex q[4] = {{l, t, 0.9f, 1}, {r, t, 0.9f, 1}, {l, b, 0.9f, 1}, {r, b, 0.9f, 1}};
    DrawQuad2d(q, nullptr, (flags & kPrimCallerShader) != 0);
}

void CDrawPrimitives::DrawRotatedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom, float angle,
                                        const float* uv, uint32_t flags) {
    if (right - left <= 0 || bottom - top <= 0) return;
    if (flags & kPrimWireframe) {
        DrawRectOutline2d(left, top, right, bottom);
        return;
    }
    const float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
    const float hx = (right - left) / 2.0f, hy = (bottom - top) / 2.0f;
    // The rectangle's own two axes after the turn. As y points down on the screen, a positive
    // angle turns it clockwise.
    const float ux = std::cos(angle), uy = std::sin(angle);
    const float vx = std::cos(angle + kPi / 2), vy = std::sin(angle + kPi / 2);
    // sx and sy are -1 or 1 and pick a corner from the centre. For the rectangle 0, 0, 4, 2 at
    // angle 0, corner(-1, -1) is (2 - 2 - 0.5, 1 - 1 - 0.5), so (-0.5, -0.5), the same as in
    // DrawRect2d.
    auto corner = [&](float sx, float sy) {
        return CScreenVertex{cx + sx * hx * ux + sy * hy * vx - 0.5f, cy + sx * hx * uy + sy * hy * vy - 0.5f, 0.9f, 1};
    };
    const CScreenVertex q[4] = {corner(-1, -1), corner(1, -1), corner(-1, 1), corner(1, 1)};
    DrawQuad2d(q, uv, (flags & kPrimCallerShader) != 0);
}

void CDrawPrimitives::DrawScaledRotatedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                              const CVector2& pivot, float angle, float scale) {
    if (right - left <= 0 || bottom - top <= 0) return;
    const float c = std::cos(angle), s = std::sin(angle);
    // Scales and turns a corner about the pivot, which is in screen pixels and stays where it is.
    // With pivot x 10, scale 2 and angle 0, x = 12 goes to 10 + 4 - 0.5 = 13.5.
    auto corner = [&](float x, float y) {
        const float dx = (x - pivot.x) * scale, dy = (y - pivot.y) * scale;
        return CScreenVertex{pivot.x + dx * c - dy * s - 0.5f, pivot.y + dx * s + dy * c - 0.5f, 0.9f, 1};
    };
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    const float r = static_cast<float>(right), b = static_cast<float>(bottom);
    const CScreenVertex q[4] = {corner(l, t), corner(r, t), corner(l, b), corner(r, b)};
    // Draws with the caller's shader, so a pass must be open before this method is called.
    DrawQuad2d(q, nullptr, true);
}

void CDrawPrimitives::DrawTexturedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         const CTextureRegion& region, float angle, uint32_t flags) {
    // Corners A (left, top), B (right, top), C (left, bottom), D (right, bottom) into vertex slots.
    int32_t slot[4] = {0, 1, 2, 3};
    if (flags & kPrimRotate90) {
        // slot[c] is the vertex that receives region corner c. Here the region's top left goes to
        // the bottom left vertex and its top right to the top left one, a quarter turn
        // counter-clockwise. If both rotation flags are set, this one wins.
        slot[0] = 2, slot[1] = 0, slot[2] = 3, slot[3] = 1;
    } else if (flags & kPrimRotate270) {
        slot[0] = 1, slot[1] = 3, slot[2] = 0, slot[3] = 2;
    }
    // Mirroring swaps region corners after the rotation, so it works along the image's own axes
    // however it is turned. Rotate90 with MirrorU turns 2, 0, 3, 1 into 0, 2, 1, 3.
    const bool mu = (flags & kPrimMirrorU) != 0, mv = (flags & kPrimMirrorV) != 0;
    if (mu && mv) {
        // Both mirrors together are a half turn, so opposite corners trade places.
        std::swap(slot[0], slot[3]);
        std::swap(slot[1], slot[2]);
    } else if (mu) {
        std::swap(slot[0], slot[1]);
        std::swap(slot[2], slot[3]);
    } else if (mv) {
        std::swap(slot[0], slot[2]);
        std::swap(slot[1], slot[3]);
    }
    const float corners[4][2] = {
        {region.left, region.top}, {region.right, region.top}, {region.left, region.bottom}, {region.right, region.bottom}};
    float uv[8];
    for (int32_t c = 0; c < 4; ++c) {
        uv[2 * slot[c]] = corners[c][0];
        uv[2 * slot[c] + 1] = corners[c][1];
    }
    // Set right before the draw, because opening the basic shader consumes it and uses it to
    // choose the textured technique.
    SetCurrentTexture(region.texture);
    DrawRotatedRect2d(left, top, right, bottom, angle, uv, flags);
}

// A fan of the centre and n + 1 rim points. The last rim point repeats the first to close the
// circle: 16 segments make 18 vertices and 16 triangles.
void CDrawPrimitives::DrawFilledCircle2d(float cx, float cy, float radius) {
    const int32_t n = m_segments;
    std::vector<S4> v;
    v.reserve(static_cast<size_t>(n) + 2);
    v.push_back(Screen(cx - 0.5f, cy - 0.5f));
    for (int32_t j = 0; j <= n; ++j) {
        const float t = 2 * kPi * j / n;
        v.push_back(Screen(cx + radius * std::cos(t) - 0.5f, cy - radius * std::sin(t) - 0.5f));
    }
    Emit(0, BASIC_SHADER_SolidTransformed, kPrimitiveTriangleFan, static_cast<uint32_t>(n), v.data(), sizeof(S4));
}

void CDrawPrimitives::DrawDottedRect2d(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Without the dotted-line texture nothing is drawn.
    if (!m_dottedLine || !m_dottedLine->GetTexture()) return;
    // One unit of the texture coordinate spans 64 pixels, so the dots keep their size whatever the
    // size of the rectangle.
    const float w = static_cast<float>(right - left), h = static_cast<float>(bottom - top);
    const float l = static_cast<float>(left), t = static_cast<float>(top);
    const float r = static_cast<float>(right - 1), b = static_cast<float>(bottom - 1);
    // The coordinate changes by each edge's length over 64. A 128 by 64 rectangle gets 0, 2, 3, 1,
    // 0: it rises along the top and right edges and falls back along the bottom and left ones,
    // meeting at 0 where the outline closes.
    const S5 v[5] = {{l, t, 0.9f, 1, 0},
                     {r, t, 0.9f, 1, w / 64},
                     {r, b, 0.9f, 1, (w + h) / 64},
                     {l, b, 0.9f, 1, h / 64},
                     {l, t, 0.9f, 1, 0}};
    SetCurrentTexture(m_dottedLine->GetTexture());
    Emit(0, BASIC_SHADER_WireframeTransformedTex1, kPrimitiveLineStrip, 4, v, sizeof(S5));
}

void CDrawPrimitives::DrawDottedLine2d(const CVector2& a, const CVector2& b) {
    if (!m_dottedLine || !m_dottedLine->GetTexture()) return;
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const S5 v[2] = {{a.x, a.y, 0.9f, 1, 0}, {b.x, b.y, 0.9f, 1, length / 64}};
    SetCurrentTexture(m_dottedLine->GetTexture());
    Emit(0, BASIC_SHADER_WireframeTransformedTex1, kPrimitiveLineList, 1, v, sizeof(S5));
}

// ---- World space ----

void CDrawPrimitives::SetWorldMatrix(const CMatrix& world) {
    if (CRenderer* r = CRenderer::Get()) r->SetWorldMatrix(world);
}

const CMatrix& CDrawPrimitives::GetWorldMatrix() {
    return CRenderer::Get() ? CRenderer::Get()->GetWorldMatrix() : CMatrix::Identity();
}

// Runs a draw in a space placed inside the current one and restores the matrix afterwards. The
// callback is a plain function pointer, so lambdas passed here cannot capture and take their
// values through arg; as it runs before the return, arg may point to a local.
void CDrawPrimitives::WithWorld(const CMatrix& preMultiply, void (*draw)(CDrawPrimitives*, const void*),
                                const void* arg) {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return;
    // A copy, because the renderer's matrix is overwritten on the next line.
    const CMatrix saved = renderer->GetWorldMatrix();
    // Vectors are rows, so the left factor is applied first, in the shape's own space, and then
    // the surrounding world.
    renderer->SetWorldMatrix(preMultiply * saved);
    draw(this, arg);
    renderer->SetWorldMatrix(saved);
}

void CDrawPrimitives::DrawLine(const CVector3& from, const CVector3& to, uint32_t flags) {
    const CVector3 points[2] = {from, to};
    if (flags & kPrimPick) {
        PickSegments(points, 2, false);
        return;
    }
    Emit(flags, BASIC_SHADER_Wireframe, kPrimitiveLineList, 1, points, sizeof(CVector3));
}

void CDrawPrimitives::DrawLineStrip(const CVector3* points, int32_t count, uint32_t flags) {
    if (!points || count < 2) return;
    if (flags & kPrimPick) {
        PickSegments(points, count, true);
        return;
    }
    Emit(flags, BASIC_SHADER_Wireframe, kPrimitiveLineStrip, static_cast<uint32_t>(count - 1), points,
         sizeof(CVector3));
}

void CDrawPrimitives::DrawBox(const CVector3& a, const CVector3& b, uint32_t flags) {
    // The bits of the index choose the corner: 1 takes b.x, 2 takes b.y, 4 takes b.z, the rest
    // coming from a. Corner 5 is (b.x, a.y, b.z). The edge and face tables depend on this order.
    const CVector3 c[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z},
                           {a.x, a.y, b.z}, {b.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}};
    if (flags & kPrimWireframe) {
        static const uint32_t kEdges[24] = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
        if (flags & kPrimPick) {
            for (int e = 0; e < 12; ++e) {
                // The edges do not form one strip, so each is tested as a segment of its own.
                const CVector3 edge[2] = {c[kEdges[2 * e]], c[kEdges[2 * e + 1]]};
                PickSegments(edge, 2, false);
            }
            return;
        }
        gfx::Device* device = GetD3DDevice();
        if (!device) return;
        const bool own = !(flags & kPrimCallerShader);
        if (own) BeginBasicShader(flags, BASIC_SHADER_Wireframe);
        device->DrawIndexedPrimitiveUP(gfx::D3DPT_LINELIST, 0, 8, 12, kEdges, gfx::D3DFMT_INDEX32, c, sizeof(CVector3));
        if (own) EndBasicShader();
        return;
    }
    // Faces as corner quads (two triangles each) with outward normals.
    static const int kFaces[6][4] = {{0, 2, 1, 3}, {4, 5, 6, 7}, {0, 1, 4, 5}, {2, 6, 3, 7}, {0, 4, 2, 6}, {1, 3, 5, 7}};
    static const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    // Six faces of two triangles each. Corners are repeated because a corner needs a different
    // normal on each of its three faces.
    VN v[36];
    int n = 0;
    for (int f = 0; f < 6; ++f) {
        // Splits the quad p, q, r, s into the triangles p q r and r q s, which share the diagonal
        // q r.
        const int order[6] = {kFaces[f][0], kFaces[f][1], kFaces[f][2], kFaces[f][2], kFaces[f][1], kFaces[f][3]};
        for (int k : order)
            v[n++] = {c[k].x, c[k].y, c[k].z, kNormals[f][0], kNormals[f][1], kNormals[f][2]};
    }
    if (flags & kPrimPick) {
        PickTriangles(&v[0].x, 36, 6, kPrimitiveTriangleList);
        return;
    }
    Emit(flags, BASIC_SHADER_Default, kPrimitiveTriangleList, 12, v, sizeof(VN));
}

void CDrawPrimitives::DrawCenteredBox(const CVector3& size, uint32_t flags) {
    const CVector3 half = size * 0.5f;
    DrawBox(CVector3(-half.x, -half.y, -half.z), half, flags);
}

// The side surface lies around the z axis with its middle at the origin, radius r0 at -h / 2 and
// r1 at h / 2. It is made of stacked bands, each one a triangle strip, and caps are added only on
// request.
void CDrawPrimitives::DrawCylinder(float h, float r0, float r1, uint32_t flags) {
    const int32_t n = m_segments, stacks = m_stacks;
    const float length = std::sqrt((r0 - r1) * (r0 - r1) + h * h);
    const float nz = length > 0.0f ? std::fabs(r0 - r1) / length : 0.0f;
    const float nr = length > 0.0f ? h / length : 0.0f;
    // One buffer reused for each band. The extra pair of vertices repeats angle 0 to close the
    // ring, so 16 segments take 34 vertices and 32 triangles.
    std::vector<VN> band(static_cast<size_t>(2 * (n + 1)));
    for (int32_t s = 0; s < stacks; ++s) {
        // Height and radius are interpolated at the band's lower and upper edge. With h = 8 and 4
        // stacks the first band runs from -4 to -2.
        const float z0 = -h / 2 + s * h / stacks, z1 = -h / 2 + (s + 1) * h / stacks;
        const float ra = r0 + s * (r1 - r0) / stacks, rb = r0 + (s + 1) * (r1 - r0) / stacks;
        for (int32_t j = 0; j <= n; ++j) {
            const float a = 2 * kPi * j / n, ca = std::cos(a), sa = std::sin(a);
            band[static_cast<size_t>(2 * j)] = {ra * ca, ra * sa, z0, nr * ca, nr * sa, nz};
            band[static_cast<size_t>(2 * j + 1)] = {rb * ca, rb * sa, z1, nr * ca, nr * sa, nz};
        }
        if (flags & kPrimPick)
            PickTriangles(&band[0].x, static_cast<int32_t>(band.size()), 6, kPrimitiveTriangleStrip);
        else
            Emit(flags, BASIC_SHADER_Default, kPrimitiveTriangleStrip, static_cast<uint32_t>(2 * n), band.data(),
                 sizeof(VN));
    }
    struct Cap {
        float radius;
        uint32_t flags;
    };
    if (flags & kPrimFlatCaps) {
        // An end of radius 0 is a cone's tip and needs no cap.
        if (r0 > 0.0f) {
            const Cap cap{r0, flags};
            WithWorld(Translation(0, 0, -h / 2), [](CDrawPrimitives* d, const void* p) {
                auto* c = static_cast<const Cap*>(p);
                d->DrawDisc(c->radius, c->flags);
            }, &cap);
        }
        if (r1 > 0.0f) {
            const Cap cap{r1, flags};
            // DrawDisc has its normal along -z, right for the bottom but not the top. Scaling y
            // and z by -1 is a half turn about x, so it turns the normal without mirroring the
            // shape; it comes first so that the move to h / 2 is not turned too.
            WithWorld(Scaling(1, -1, -1) * Translation(0, 0, h / 2), [](CDrawPrimitives* d, const void* p) {
                auto* c = static_cast<const Cap*>(p);
                d->DrawDisc(c->radius, c->flags);
            }, &cap);
        }
    } else if (flags & kPrimDomeCaps) {
        // DrawHemisphere reads the same flag as a request for its other half, so it is cleared to
        // add one dome at each end.
        const uint32_t capFlags = flags & ~static_cast<uint32_t>(kPrimDomeCaps);
        if (r1 > 0.0f) {
            const Cap cap{r1, capFlags};
            WithWorld(Translation(0, 0, h / 2), [](CDrawPrimitives* d, const void* p) {
                auto* c = static_cast<const Cap*>(p);
                d->DrawHemisphere(c->radius, c->flags);
            }, &cap);
        }
        if (r0 > 0.0f) {
            const Cap cap{r0, capFlags};
            // The hemisphere bulges towards +z, so the lower one is turned over before it is moved
            // down.
            WithWorld(Scaling(1, -1, -1) * Translation(0, 0, -h / 2), [](CDrawPrimitives* d, const void* p) {
                auto* c = static_cast<const Cap*>(p);
                d->DrawHemisphere(c->radius, c->flags);
            }, &cap);
        }
    }
}

void CDrawPrimitives::DrawConeFromBase(float height, float baseRadius, uint32_t flags) {
    struct Args {
        float h, r;
        uint32_t flags;
    } args{height, baseRadius, flags};
    // DrawCylinder is centred on the origin, so moving it up by half the height puts the base at z
    // = 0 and the tip at z = height.
    WithWorld(Translation(0, 0, height / 2), [](CDrawPrimitives* d, const void* p) {
        auto* a = static_cast<const Args*>(p);
        d->DrawCylinder(a->h, a->r, 0.0f, a->flags);
    }, &args);
}

void CDrawPrimitives::DrawHemisphere(float radius, uint32_t flags) {
    if (flags & kPrimPick) {
        const CRay ray = GetLocalPickRay();
        const float ww = ray.direction.Dot(ray.direction);
        if (ww > 0.0f) {
            const float t = (ray.origin * -1.0f).Dot(ray.direction) / ww;
            const CVector3 closest = ray.origin + ray.direction * t;
            const float c = std::sqrt(closest.Dot(closest));
            // The distance between ray and centre, as the pick of spheres has always reported.
            if (t > 0.0f && c < radius) m_pickDistance = c;
        }
    } else {
        // Bands cover a quarter circle from the rim to the pole, so they take a quarter of the
        // segments. 16 segments give 4 bands of 22.5 degrees and 6 * 16 * 4 = 384 vertices.
        const int32_t n = m_segments, bands = m_segments / 4;
        std::vector<VN> v;
        v.reserve(static_cast<size_t>(6 * n * bands));
        auto point = [&](int32_t lat, int32_t lon) {
            const float a = 2 * kPi * lat / n, b = 2 * kPi * lon / n;
            // On a unit sphere the position is also the normal, so these values serve as the
            // normal and, times the radius, as the position.
            const float dx = std::cos(a) * std::cos(b), dy = std::cos(a) * std::sin(b), dz = std::sin(a);
            return VN{dx * radius, dy * radius, dz * radius, dx, dy, dz};
        };
        for (int32_t lat = 0; lat < bands; ++lat) {
            for (int32_t lon = 0; lon < n; ++lon) {
                // Two triangles for each patch. In the last band c and d meet at the pole, so the
                // second triangle there has no area.
                const VN a = point(lat, lon), b = point(lat, lon + 1), c = point(lat + 1, lon), d = point(lat + 1, lon + 1);
                v.insert(v.end(), {a, b, c, c, b, d});
            }
        }
        Emit(flags, BASIC_SHADER_Default, kPrimitiveTriangleList, static_cast<uint32_t>(v.size() / 3), v.data(),
             sizeof(VN));
    }
    if (radius <= 0.0f) return;
    if (flags & kPrimFlatCaps) {
        DrawDisc(radius, flags);
    } else if (flags & kPrimDomeCaps) {
        // The other half is this same method under a half turn about x. Clearing the dome flag
        // ends the recursion after one step.
        struct Args {
            float r;
            uint32_t flags;
        } args{radius, flags & ~static_cast<uint32_t>(kPrimDomeCaps)};
        WithWorld(Scaling(1, -1, -1), [](CDrawPrimitives* d, const void* p) {
            auto* a = static_cast<const Args*>(p);
            d->DrawHemisphere(a->r, a->flags);
        }, &args);
    }
}

void CDrawPrimitives::DrawOriginSphere(float radius, uint32_t flags) {
    DrawSphere(CVector3(0, 0, 0), radius, flags);
}

void CDrawPrimitives::DrawSphere(const CVector3& centre, float radius, uint32_t flags) {
    if (flags & kPrimWireframe) {
        const int32_t n = m_segments;
        std::vector<CVector3> circle(static_cast<size_t>(n) + 1);
        // A wireframe sphere is three full circles, in the yz, xz and xy planes. The centre is
        // added to the points directly, so the world matrix is not touched.
        for (int plane = 0; plane < 3; ++plane) {
            for (int32_t j = 0; j <= n; ++j) {
                const float t = 2 * kPi * j / n, c = radius * std::cos(t), s = radius * std::sin(t);
                const CVector3 p = plane == 0 ? CVector3(0, c, s) : plane == 1 ? CVector3(c, 0, s) : CVector3(c, s, 0);
                circle[static_cast<size_t>(j)] = p + centre;
            }
            DrawLineStrip(circle.data(), n + 1, flags);
        }
        return;
    }
    // The dome flag makes DrawHemisphere add its lower half, so one call gives the full sphere.
    struct Args {
        float r;
        uint32_t flags;
    } args{radius, flags | kPrimDomeCaps};
    WithWorld(CMatrix(centre), [](CDrawPrimitives* d, const void* p) {
        auto* a = static_cast<const Args*>(p);
        d->DrawHemisphere(a->r, a->flags);
    }, &args);
}

// A circle in the xy plane at z = 0. The wireframe form is just the rim; the filled one is a fan
// around the centre with its normals along -z, which DrawCylinder relies on when it places flat
// caps.
void CDrawPrimitives::DrawDisc(float radius, uint32_t flags) {
    const int32_t n = m_segments;
    if (flags & kPrimWireframe) {
        std::vector<CVector3> rim(static_cast<size_t>(n) + 1);
        for (int32_t j = 0; j <= n; ++j) {
            const float t = 2 * kPi * j / n;
            rim[static_cast<size_t>(j)] = CVector3(radius * std::cos(t), radius * std::sin(t), 0);
        }
        DrawLineStrip(rim.data(), n + 1, flags);
        return;
    }
    std::vector<VN> v;
    v.reserve(static_cast<size_t>(n) + 2);
    v.push_back({0, 0, 0, 0, 0, -1});
    for (int32_t j = 0; j <= n; ++j) {
        const float t = -2 * kPi * j / n;
        v.push_back({radius * std::cos(t), radius * std::sin(t), 0, 0, 0, -1});
    }
    if (flags & kPrimPick) {
        PickTriangles(&v[0].x, static_cast<int32_t>(v.size()), 6, kPrimitiveTriangleFan);
        return;
    }
    Emit(flags, BASIC_SHADER_Default, kPrimitiveTriangleFan, static_cast<uint32_t>(n), v.data(), sizeof(VN));
}

void CDrawPrimitives::DrawArcAngles(float start, float end, float radius, uint32_t flags) {
    // Past one full turn an arc covers the same circle: the range is clamped to one turn, so the
    // segment count stays bounded.
    if (!(end - start > 0.0f)) return;
    const float range = std::min(end - start, 2 * kPi);
    // The arc gets its share of a full circle's segments, rounded up so that a short arc still has
    // one. One radian with 16 segments is 16 / 6.283, about 2.55, so 3.
    const double count = std::ceil(static_cast<double>(range) / (2 * kPi) * m_segments);
    // Checked while still a floating-point number, before the conversion to an integer. With no
    // segments configured the count is 0 and nothing is drawn.
    if (!(count > 0.0) || count > std::max(m_segments, 1)) return;
    const int32_t n = static_cast<int32_t>(count);
    if (flags & kPrimWireframe) {
        std::vector<CVector3> points(static_cast<size_t>(n) + 1);
        for (int32_t j = 0; j <= n; ++j) {
            // The range is divided evenly by n, so the last point falls on the end angle even when
            // the count was rounded up.
            const float t = start + range * j / n;
            points[static_cast<size_t>(j)] = CVector3(radius * std::cos(t), radius * std::sin(t), 0);
        }
        DrawLineStrip(points.data(), n + 1, flags);
        return;
    }
    std::vector<VN> v;
    v.reserve(static_cast<size_t>(n) + 2);
    v.push_back({0, 0, 0, 0, 0, 1});
    for (int32_t j = 0; j <= n; ++j) {
        const float t = start + range - range * j / n;
        v.push_back({radius * std::cos(t), radius * std::sin(t), 0, 0, 0, 1});
    }
    if (flags & kPrimPick) {
        PickTriangles(&v[0].x, static_cast<int32_t>(v.size()), 6, kPrimitiveTriangleFan);
        return;
    }
    Emit(flags, BASIC_SHADER_Default, kPrimitiveTriangleFan, static_cast<uint32_t>(n), v.data(), sizeof(VN));
}

void CDrawPrimitives::DrawArc(float radius, float fromAngle, float toAngle, uint32_t flags) {
    DrawArcAngles(fromAngle, toAngle, radius, flags);
}

void CDrawPrimitives::DrawCircle(float radius, uint32_t flags) { DrawDisc(radius, flags | kPrimWireframe); }

void CDrawPrimitives::DrawAxes() {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return;
    // The loop sets complete matrices built from this copy, so one axis does not build on the turn
    // of the one before.
    const CMatrix saved = renderer->GetWorldMatrix();
    const CColor colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // Each axis drawn along z, turned onto x and y by cyclic axis rotations.
    const CMatrix turns[3] = {CMatrix(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1),
                              CMatrix(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1), CMatrix::Identity()};
    for (int axis = 0; axis < 3; ++axis) {
        m_color = colors[axis];
        renderer->SetWorldMatrix(turns[axis] * saved);
        DrawLine(CVector3(0, 0, 0), CVector3(0, 0, 0.75f), 0);
        // The factors apply from left to right: the cone moves 0.75 along z, then turns with its
        // axis, then enters the world. Its height of 0.25 brings the arrow to a length of 1.
        renderer->SetWorldMatrix(Translation(0, 0, 0.75f) * turns[axis] * saved);
        // The flat cap closes the cone's base; the tip has radius 0 and gets none.
        DrawConeFromBase(0.25f, 0.05f, kPrimFlatCaps);
    }
    renderer->SetWorldMatrix(saved);
}

}  // namespace brisko
