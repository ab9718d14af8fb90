#pragma once
// The particle record that pools own, emitters point to, attractors push and renderers read.
#include <cstdint>

#include "core/CColor.h"
#include "core/CVector3.h"

namespace brisko {

struct CParticle {
    float age = 0.0f;
    float lifetime = 0.0f;
    bool free = true;   // set while the record is not in use
    float friction = 0.0f;
    CVector3 position;   // world space, or the emitter's space when it emits locally
    CVector3 velocity;   // units per second
    CVector3 force;      // accumulated for the next step
    float mass = 0.0f;
    float size = 0.0f;
    float initialSize = 0.0f;
    float finalSize = 0.0f;
    CColor color{0.0f, 0.0f, 0.0f, 0.0f};
    CColor initialColor{0.0f, 0.0f, 0.0f, 0.0f};
    CColor finalColor{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t identifier = 0;

    // A new record: everything zero, free.
    void Reset();
    // Takes the next program-wide identifier.
    void Start(const CVector3& startPosition, const CVector3& startVelocity, const CColor& startColor,
               const CColor& endColor, float lifeSeconds, float particleMass, float startSize, float endSize,
               float frictionCoefficient);
    // One semi-implicit Euler step, then ageing, interpolation and friction.
    void Update(float dt);
    void AddForce(const CVector3& f) { force += f; }

    // The identifier the next start takes.
    static int32_t PeekNextIdentifier();
};

}  // namespace brisko
