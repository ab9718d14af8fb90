/*
 * Holds what the particle renderers share: a vertex declaration for sprites, another for trails,
 * and a shader of each kind for draws that bring none of their own. CreateInstance makes the
 * single instance on first use and Get hands it to the renderers. Initialize builds the
 * declarations and ties both shader properties to named entries of the global id table;
 * Uninitialize drops the declarations again.
 */
#include "particles/CParticleEngine.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "render/CShaderEffect.h"
#include "render/CVertexDeclaration.h"

namespace brisko {

namespace {
// A raw pointer: CreateInstance fills it and the destructor clears it, so it does not outlive the
// engine.
CParticleEngine* g_particleEngine = nullptr;

// A new declaration of three elements on stream 0, initialised (its device object is made now).
CVertexDeclaration* MakeDeclaration(const int32_t (&elements)[3][3]) {
    auto* declaration = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
    declaration->SetElementCount(3);
    for (int32_t i = 0; i < 3; ++i)
        declaration->SetElement(i, static_cast<uint16_t>(elements[i][0]), elements[i][1], elements[i][2], 0);
    // Comes last, because the device object is made from the elements set above.
    declaration->Initialize();
    return declaration;
}
}  // namespace

// A singleton: the factory hands out the one instance.
BRISKO_IMPLEMENT_CLASS_COMMON(CParticleEngine, CBaseClass, true, &CParticleEngine::CreateInstance)

CBaseClass* CParticleEngine::CreateInstance() {
    if (!g_particleEngine) g_particleEngine = static_cast<CParticleEngine*>(CreateRegisteredObject<CParticleEngine>());
    return g_particleEngine;
}

// Never creates the engine: the result is null before the first CreateInstance and after
// destruction, so callers test it.
CParticleEngine* CParticleEngine::Get() { return g_particleEngine; }

void CParticleEngine::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEngine;
    RegisterPointerProperty<CShaderEffect, C>(ci, "SpriteShader", "CShaderEffect", &C::m_spriteShader,
                                              &C::GetSpriteShader, nullptr, &C::SetSpriteShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "TrailShader", "CShaderEffect", &C::m_trailShader,
                                              &C::GetTrailShader, nullptr, &C::SetTrailShader);
}

CParticleEngine::CParticleEngine() { BRISKO_CONSTRUCT_CLASS(); }

CParticleEngine::~CParticleEngine() {
    // The test keeps the end of some other instance from clearing the pointer to the registered
    // one.
    if (g_particleEngine == this) g_particleEngine = nullptr;
}

// The property yields a CBaseClass, so the class is checked before the cast; an empty property or
// an object of another class gives null.
CShaderEffect* CParticleEngine::GetSpriteShader() const {
    CBaseClass* o = m_spriteShader.Get();
    return o && o->IsKindOf(CShaderEffect::kClassName) ? static_cast<CShaderEffect*>(o) : nullptr;
}

CShaderEffect* CParticleEngine::GetTrailShader() const {
    CBaseClass* o = m_trailShader.Get();
    return o && o->IsKindOf(CShaderEffect::kClassName) ? static_cast<CShaderEffect*>(o) : nullptr;
}

void CParticleEngine::SetSpriteShader(CShaderEffect* shader) { m_spriteShader.Set(shader); }
void CParticleEngine::SetTrailShader(CShaderEffect* shader) { m_trailShader.Set(shader); }

Result CParticleEngine::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Each row is byte offset, type, usage. The offsets must match ParticleSpriteVertex: position
    // ends at 12, size at 16, colour at 32.
    static const int32_t sprite[3][3] = {{0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position},
                                         {12, VERTEX_TYPE_Float1, VERTEX_USAGE_PointSize},
                                         {16, VERTEX_TYPE_Float4, VERTEX_USAGE_Color}};
    // Must match ParticleTrailVertex: the texture coordinate fills bytes 12 to 19, so colour
    // starts at 20 and ends at 36.
    static const int32_t trail[3][3] = {{0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position},
                                        {12, VERTEX_TYPE_Float2, VERTEX_USAGE_TexCoord},
                                        {20, VERTEX_TYPE_Float4, VERTEX_USAGE_Color}};
    // Declarations still held from an earlier call are kept; after Uninitialize the pointers are
    // null and new ones are made.
    if (!m_spriteDeclaration) m_spriteDeclaration = MakeDeclaration(sprite);
    if (!m_trailDeclaration) m_trailDeclaration = MakeDeclaration(trail);
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_SHADER_PARTICLE_ADDITIVE")->AddReference(this, FindProperty("SpriteShader"));
    ids.GetEntry("ID_SHADER_PARTICLE_TRAIL_ADDITIVE")->AddReference(this, FindProperty("TrailShader"));
    return kOk;
}

Result CParticleEngine::Uninitialize() {
    if (m_spriteDeclaration) m_spriteDeclaration->Uninitialize();
    m_spriteDeclaration = nullptr;
    if (m_trailDeclaration) m_trailDeclaration->Uninitialize();
    m_trailDeclaration = nullptr;
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

}  // namespace brisko
