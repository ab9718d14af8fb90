/*
 * Gathers the class-info getters of the particle module into one table and hands it to the class
 * registry. RegisterParticleClasses asks ParticleClassTable for the table and its length, passes
 * both to RegisterClassTable, and then stores the engine's class name in the subsystem singletons.
 */
#include "particles/ParticleClasses.h"

#include "shell/EngineSingletons.h"
#include "particles/CParticleAttractor.h"
#include "particles/CParticleEmitter.h"
#include "particles/CParticleEmitterShape.h"
#include "particles/CParticleEngine.h"
#include "particles/CParticlePool.h"
#include "particles/CParticleRendererSprite.h"
#include "particles/CParticleRendererTrails.h"

namespace brisko {

// The table is a function-local static, so the returned pointer stays valid after the call and the
// caller must not free it.
const ClassInfoGetter* ParticleClassTable(size_t& count) {
    // In the order of the program's class list.
    static const ClassInfoGetter table[] = {
        &CParticleEngine::GetClassInfo,
        &CParticleRenderer::GetClassInfo,
        &CParticleRendererTrails::GetClassInfo,
        &CParticleRendererSprite::GetClassInfo,
        &CParticleEmitterShape::GetClassInfo,
        &CParticleEmitterShapeSphere::GetClassInfo,
        &CParticleEmitterShapeQuad::GetClassInfo,
        &CParticleEmitterShapePoint::GetClassInfo,
        &CParticleEmitterShapeLine::GetClassInfo,
        &CParticleEmitterShapeDisc::GetClassInfo,
        &CParticleEmitterShapeCylindricalHelix::GetClassInfo,
        &CParticleEmitterShapeCurve::GetClassInfo,
        &CParticleEmitterShapeCube::GetClassInfo,
        &CParticleEmitterShapeCapsuleHelix::GetClassInfo,
        &CParticleEmitter::GetClassInfo,
        &CParticleAttractor::GetClassInfo,
        &CParticleAttractorWorld::GetClassInfo,
        &CParticleAttractorSphere::GetClassInfo,
        &CParticleAttractorCylinder::GetClassInfo,
        &CParticlePool::GetClassInfo,
    };
    // Taken from the array itself, so a new row needs no second edit; the 20 rows above give 20.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterParticleClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = ParticleClassTable(count);
    RegisterClassTable(table, count);
    // Only the class name is stored here; no engine object is created by this function.
    GetSubsystemSingletons().particleEngine = CParticleEngine::kClassName;
}

}  // namespace brisko
