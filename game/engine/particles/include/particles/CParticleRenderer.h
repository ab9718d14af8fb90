#pragma once
// Turns an emitter's particle slots into draw calls. The base draws nothing.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "particles/CParticle.h"

namespace brisko {

class CShader;
class CTexture;

// One entry per allowed particle of an emitter; empty slots are null.
using ParticleSlots = std::vector<CParticle*>;

class CParticleRenderer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CParticleRenderer, CBaseClass)
public:
    CParticleRenderer() { BRISKO_CONSTRUCT_CLASS(); }

    // shader and texture may be null; maximumScale bounds the on-screen sprite size.
    virtual Result Render(const ParticleSlots& slots, CShader* shader, CTexture* texture, float maximumScale);
    // Called after every simulation step.
    virtual void Update(float dt, const ParticleSlots& slots);
    virtual Result SetParticleCapacity(int32_t count);
};

}  // namespace brisko
