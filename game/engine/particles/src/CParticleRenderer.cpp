/*
 * Gives particle renderers neutral defaults: drawing and setting a capacity report success without
 * doing anything, and updating has no effect.
 */
#include "particles/CParticleRenderer.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CParticleRenderer, CBaseClass, false)
void CParticleRenderer::RegisterProperties(CClassInfo*) {}

Result CParticleRenderer::Render(const ParticleSlots&, CShader*, CTexture*, float) { return kOk; }
void CParticleRenderer::Update(float, const ParticleSlots&) {}
Result CParticleRenderer::SetParticleCapacity(int32_t) { return kOk; }

}  // namespace brisko
