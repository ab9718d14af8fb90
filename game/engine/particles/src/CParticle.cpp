#include "particles/CParticle.h"

#include "particles/CParticlePool.h"

namespace brisko {

namespace {
// Counts every particle start of the program; wraps instead of overflowing.
uint32_t g_particleCounter = 0;
}  // namespace

int32_t CParticle::PeekNextIdentifier() { return static_cast<int32_t>(g_particleCounter); }

void CParticle::Reset() { *this = CParticle{}; }

void CParticle::Start(const CVector3& startPosition, const CVector3& startVelocity, const CColor& startColor,
                      const CColor& endColor, float lifeSeconds, float particleMass, float startSize, float endSize,
                      float frictionCoefficient) {
    position = startPosition;
    velocity = startVelocity;
    force = CVector3();
    mass = particleMass;
    lifetime = lifeSeconds;
    friction = frictionCoefficient;
    age = 0.0f;
    free = false;
    size = initialSize = startSize;
    finalSize = endSize;
    color = initialColor = startColor;
    finalColor = endColor;
    identifier = static_cast<int32_t>(g_particleCounter++);
}

void CParticle::Update(float dt) {
    if (free) return;
    // A mass of 0 or below takes no force: dividing by it would leave the particle at infinity.
    if (mass > 0.0f) velocity += force / mass * dt;
    position += velocity * dt;
    force = CVector3();
    age += dt;
    // A lifetime of 0 or below ends at the first step (age / lifetime has no value there); so does
    // one that is not a number, which no age would ever pass.
    if (!(age <= lifetime) || !(lifetime > 0.0f)) {
        free = true;
        CParticlePool::NoteRecordFreed(this);
        return;
    }
    const float t = age / lifetime;
    size = initialSize + (finalSize - initialSize) * t;
    color.r = initialColor.r + (finalColor.r - initialColor.r) * t;
    color.g = initialColor.g + (finalColor.g - initialColor.g) * t;
    color.b = initialColor.b + (finalColor.b - initialColor.b) * t;
    color.a = initialColor.a + (finalColor.a - initialColor.a) * t;
    if (friction != 0.0f) force += -velocity * friction;
}

}  // namespace brisko
