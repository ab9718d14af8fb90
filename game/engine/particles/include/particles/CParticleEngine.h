#pragma once
// The particle system's singleton: the sprite and trail vertex layouts, and the two default
// shaders renderers fall back to when their emitter names none.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CShaderEffect;
class CVertexDeclaration;

// Sprite vertex: position, point size, colour (32 bytes).
struct ParticleSpriteVertex {
    float position[3];
    float size;
    float color[4];
};
static_assert(sizeof(ParticleSpriteVertex) == 32);

// Trail vertex: position, texture coordinate, colour (36 bytes).
struct ParticleTrailVertex {
    float position[3];
    float texCoord[2];
    float color[4];
};
static_assert(sizeof(ParticleTrailVertex) == 36);

class CParticleEngine : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CParticleEngine, CBaseClass)
public:
    CParticleEngine();
    ~CParticleEngine() override;

    // The instance, or null before the factory ran.
    static CParticleEngine* Get();

    Result Initialize() override;
    Result Uninitialize() override;

    CShaderEffect* GetSpriteShader() const;
    void SetSpriteShader(CShaderEffect* shader);
    CShaderEffect* GetTrailShader() const;
    void SetTrailShader(CShaderEffect* shader);
    CVertexDeclaration* GetSpriteDeclaration() const { return m_spriteDeclaration; }
    CVertexDeclaration* GetTrailDeclaration() const { return m_trailDeclaration; }

private:
    CObjectRef m_spriteShader;
    CObjectRef m_trailShader;
    CVertexDeclaration* m_spriteDeclaration = nullptr;
    CVertexDeclaration* m_trailDeclaration = nullptr;
};

}  // namespace brisko
