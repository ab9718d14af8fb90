// The particle record's step, the pool, the emitter shapes and the attractors on seeded runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ParticleTestSupport.h"
#include "core/MathFunctions.h"
#include "particles/CParticleAttractor.h"
#include "particles/CParticleEmitterShape.h"
#include "platform/os/Random.h"

namespace brisko::test {
namespace {

using ParticleRecordTest = ParticleTest;

// Builds a started particle with the values the record tests share: size runs from 2 to 4 and
// colour from opaque white to all zeros, so half a lifetime gives size 3. Position is the origin.
// The arguments come here as lifetime, mass, friction, while Start takes friction last, after the
// two sizes.
CParticle Started(float lifetime, float mass, float friction, CVector3 velocity = CVector3()) {
    CParticle p;
    p.Start(CVector3(), velocity, CColor(1, 1, 1, 1), CColor(0, 0, 0, 0), lifetime, mass, 2.0f, 4.0f, friction);
    return p;
}

TEST_F(ParticleRecordTest, AgeEqualToLifetimeIsStillDrawnWithItsFinalValues) {
    CParticle p = Started(1.0f, 1.0f, 0.0f);
    // Half the lifetime gives 2 + (4 - 2) x 0.5 = 3. Steps of 0.5 add up to 1.0 exactly in binary
    // floating point, so the next step tests true equality and not a rounded neighbour.
    p.Update(0.5f);
    EXPECT_FALSE(p.free);
    EXPECT_FLOAT_EQ(p.size, 3.0f);
    p.Update(0.5f);
    ASSERT_FALSE(p.free);
    EXPECT_FLOAT_EQ(p.size, 4.0f);
    EXPECT_FLOAT_EQ(p.color.r, 0.0f);
    EXPECT_FLOAT_EQ(p.color.a, 0.0f);
    p.Update(0.001f);
    EXPECT_TRUE(p.free);
    EXPECT_FLOAT_EQ(p.size, 4.0f);   // no interpolation in the step that ends it
}

TEST_F(ParticleRecordTest, FrictionTakesItsShareOneStepAfterBirth) {
    // With these values a step keeps 1 - 0.5 x 0.1 / 2 = 0.975 of the velocity: 4 stays 4 in the
    // first step, then becomes 3.9, then 3.8025. The force comes from the velocity one step
    // earlier, which is why the first step moves the full 0.4.
    const float f = 0.5f, m = 2.0f, dt = 0.1f;
    CParticle p = Started(10.0f, m, f, CVector3(4, 0, 0));
    p.Update(dt);
    EXPECT_FLOAT_EQ(p.velocity.x, 4.0f);   // the first step has no force yet
    EXPECT_FLOAT_EQ(p.position.x, 0.4f);
    p.Update(dt);
    EXPECT_NEAR(p.velocity.x, 4.0f * (1.0f - f * dt / m), 1e-5f);
    const float before = p.velocity.x;
    p.Update(dt);
    EXPECT_NEAR(p.velocity.x, before * (1.0f - f * dt / m), 1e-5f);
}

TEST_F(ParticleRecordTest, DegenerateMassAndLifetimeStayFinite) {
    CParticle massless = Started(10.0f, 0.0f, 1.0f, CVector3(1, 0, 0));
    for (int i = 0; i < 3; ++i) {
        // The push is added before each step, so even the first one has a force to apply to a mass
        // of zero. The velocity must stay at 1: a massless particle drifts on and ignores forces
        // instead of dividing by its mass.
        massless.AddForce(CVector3(5, 5, 5));
        massless.Update(0.1f);
    }
    EXPECT_FLOAT_EQ(massless.velocity.x, 1.0f);
    EXPECT_TRUE(std::isfinite(massless.position.x));

    CParticle instant = Started(0.0f, 1.0f, 0.0f);
    // Age and lifetime are both 0 here, yet the particle ends. The rule that an age equal to the
    // lifetime is still drawn therefore holds for positive lifetimes only.
    instant.Update(0.0f);
    EXPECT_TRUE(instant.free);
    CParticle negative = Started(-1.0f, 1.0f, 0.0f);
    negative.Update(0.1f);
    EXPECT_TRUE(negative.free);
    // No age ever passes a lifetime that is not a number: it ends at once instead of holding its record.
    CParticle unnumbered = Started(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f);
    unnumbered.Update(0.1f);
    EXPECT_TRUE(unnumbered.free);
    CParticle lost = Started(10.0f, 1.0f, 0.0f);
    // A step that is not a number spoils the age as well, and a comparison with NaN is false. The
    // record must be released here, or it would stay taken for good.
    lost.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(lost.free);
}

TEST_F(ParticleRecordTest, IdentifiersIncreaseAcrossEmittersSharingAPool) {
    // Two records for two emitters limited to one particle each: the pool is full after the first
    // frame, so a later spawn depends on a record being given back.
    CParticlePool* pool = MakePool(2);
    CParticleEmitter* a = MakeEmitter(pool, 1);
    CParticleEmitter* b = MakeEmitter(pool, 1);
    a->SetLifetime(0.15f);
    b->SetLifetime(10.0f);
    a->SetSpawnInterval(0.1f);
    b->SetSpawnInterval(0.1f);
    // The identifier counter is shared by all particles and may already have moved in earlier
    // tests, so the expectations are relative to its next value.
    const int32_t first = CParticle::PeekNextIdentifier();
    a->Update(0.11f);
    b->Update(0.11f);
    ASSERT_EQ(a->GetLiveCount(), 1);
    ASSERT_EQ(b->GetLiveCount(), 1);
    EXPECT_EQ(a->GetSlots()[0]->identifier, first);
    EXPECT_EQ(b->GetSlots()[0]->identifier, first + 1);
    EXPECT_EQ(a->GetSlots()[0], &pool->GetRecords()[0]);
    // a's particle dies in this frame's step; b takes its record in the same frame.
    a->SetIsEmitting(false);
    // This must run before b's update, because b can only take a record that is already free.
    // Emission is off so that a does not refill it itself. The particle has run 0.11 by now, and
    // 0.1 more takes it past its lifetime of 0.15.
    a->Update(0.1f);
    EXPECT_TRUE(pool->GetRecords()[0].free);
    // With a limit of one, b could not spawn even with a free record.
    b->SetMaximumParticleCount(2);
    b->Update(0.1f);
    const auto running = Running(b->GetSlots());
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[1], &pool->GetRecords()[0]);
    // A reused record gets a new identifier. The newer particle sits in b's second slot although
    // its record comes first in the pool, so record order says nothing about age.
    EXPECT_EQ(running[1]->identifier, first + 2);
}

TEST_F(ParticleRecordTest, PoolsStartFreeAndNegativeCountsHoldNothing) {
    CParticlePool* pool = MakePool(5);
    ASSERT_NE(pool->GetRecords(), nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(pool->GetRecords()[i].free);
    // A negative count is stored as zero and no array is allocated. An emitter on such a pool must
    // report a failed spawn rather than touch the null record pointer.
    CParticlePool* empty = MakePool(-5);
    EXPECT_EQ(empty->GetMaximumParticleCount(), 0);
    EXPECT_EQ(empty->GetRecords(), nullptr);
    CParticleEmitter* e = MakeEmitter(empty, 10);
    EXPECT_FALSE(e->SpawnParticle());
}

TEST_F(ParticleRecordTest, SpawnsTakeTheFirstFreeRecord) {
    CParticlePool* pool = MakePool(6);
    CParticleEmitter* e = MakeEmitter(pool, 6);
    e->SetLifetime(100.0f);
    e->SetSpawnInterval(0.01f);
    // Four whole intervals of 0.01 fit in 0.045, giving four spawns in records 0 to 3. The extra
    // half interval keeps the count away from a rounding boundary.
    e->Update(0.045f);
    ASSERT_EQ(e->GetLiveCount(), 4);
    // Record 1 ends; the next spawn takes it before record 4.
    const_cast<CParticle*>(e->GetSlots()[1])->lifetime = 0.0f;
    e->SetIsEmitting(false);
    // A step of zero length with emission off only clears out the ended particle. Nothing can be
    // spawned into record 1 before it is checked.
    e->Update(0.0f);
    EXPECT_TRUE(pool->GetRecords()[1].free);
    e->SetIsEmitting(true);
    e->Update(0.015f);
    EXPECT_EQ(e->GetSlots()[1], &pool->GetRecords()[1]);
    EXPECT_FALSE(pool->GetRecords()[1].free);
    // Record 4 was free as well, so its staying free shows that the search starts from the
    // beginning of the pool and does not continue after the last record used.
    EXPECT_TRUE(pool->GetRecords()[4].free);
}

TEST_F(ParticleRecordTest, ResizingAPoolMakesItsEmittersForgetTheirParticles) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* e = MakeEmitter(pool, 10);
    e->SetSpawnInterval(0.01f);
    e->Update(0.055f);
    ASSERT_GT(e->GetLiveCount(), 0);
    // The emitter's slots are pointers into the pool's records. Changing the count must clear them
    // in the emitter too, or its next update would step particles through pointers to the former
    // records.
    pool->SetMaximumParticleCount(20);
    EXPECT_EQ(e->GetLiveCount(), 0);
    EXPECT_TRUE(Running(e->GetSlots()).empty());
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(pool->GetRecords()[i].free);
    e->Update(0.02f);   // steps nothing stale (AddressSanitizer would see it)
    EXPECT_GT(e->GetLiveCount(), 0);
}

// ---- Shapes.

using ShapeTest = ParticleTest;

// Creates an object through its class factory, initializes it and adds it to the caller's list; it
// does not release anything itself. The cast is unchecked, so T's CreateInstance must really build
// a T.
template <typename T>
T* Make(std::vector<CBaseClass*>& made) {
    T* o = static_cast<T*>(T::CreateInstance());
    o->Initialize();
    made.push_back(o);
    return o;
}

TEST_F(ShapeTest, LineQuadAndPointStayInTheirExtentsGoingUp) {
    auto* line = Make<CParticleEmitterShapeLine>(m_made);
    line->SetLength(4.0f);
    auto* quad = Make<CParticleEmitterShapeQuad>(m_made);
    quad->SetLength(2.0f);
    quad->SetWidth(6.0f);
    auto* point = Make<CParticleEmitterShapePoint>(m_made);
    // Extents are centred on the origin, so each bound is half a dimension: line length 4 gives X
    // within 2, quad length 2 gives X within 1, and quad width 6 gives Z within 3. The draws check
    // the bounds, not how evenly points are spread.
    for (int i = 0; i < 200; ++i) {
        CVector3 p, d;
        ASSERT_TRUE(line->GetSpawnPoint(p, d));
        EXPECT_LE(std::fabs(p.x), 2.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(d, CVector3(0, 1, 0));
        quad->GetSpawnPoint(p, d);
        EXPECT_LE(std::fabs(p.x), 1.0f);
        EXPECT_LE(std::fabs(p.z), 3.0f);
        EXPECT_EQ(p.y, 0.0f);
        point->GetSpawnPoint(p, d);
        EXPECT_EQ(p, CVector3(0, 0, 0));
        EXPECT_EQ(d, CVector3(0, 1, 0));
    }
}

TEST_F(ShapeTest, DiscTiltFollowsTheRadius) {
    struct Case {
        float radiusMin, radiusMax, angleMin, angleMax;
        bool border;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 0.2f, 0.7f, false},   // equal radii: the border's tilt
        {1.0f, 3.0f, 0.2f, 0.7f, true},    // border: RadiusMax and NormalAngleMax
        {1.0f, 3.0f, 0.2f, 0.8f, false},   // inner radius NormalAngleMax, outer NormalAngleMin
    };
    for (const Case& c : cases) {
        auto* disc = Make<CParticleEmitterShapeDisc>(m_made);
        disc->SetRadiusMin(c.radiusMin);
        disc->SetRadiusMax(c.radiusMax);
        disc->SetNormalAngleMin(c.angleMin);
        disc->SetNormalAngleMax(c.angleMax);
        disc->SetEmitteOnlyFromBorder(c.border);
        for (int i = 0; i < 100; ++i) {
            CVector3 p, d;
            disc->GetSpawnPoint(p, d);
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            EXPECT_EQ(p.y, 0.0f);
            float alpha = c.angleMax;
            // The tilt is interpolated over the radius, and equal radii would divide by zero, so
            // they share the border's case. For radii 1 to 3 and angles 0.2 to 0.8, r = 1 gives
            // 0.8, r = 2 gives 0.5 and r = 3 gives 0.2.
            if (!c.border && c.radiusMax != c.radiusMin)
                alpha = ((c.radiusMax - r) * c.angleMax + (r - c.radiusMin) * c.angleMin) / (c.radiusMax - c.radiusMin);
            else
                EXPECT_NEAR(r, c.radiusMax, 1e-5f);
            // The angle is measured from straight up, so the cosine is the direction's Y part.
            EXPECT_NEAR(d.y, std::cos(alpha), 1e-4f) << "r " << r;
            // Tilted outwards, towards the spawn point's azimuth.
            EXPECT_NEAR(d.x * p.z - d.z * p.x, 0.0f, 1e-4f);
            // The cross product above is also zero for a direction pointing at the axis. This dot
            // product rules out that inward tilt.
            EXPECT_GE(d.x * p.x + d.z * p.z, -1e-6f);
            EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
        }
    }
}

TEST_F(ShapeTest, SphereShellsAndTheCentre) {
    auto* sphere = Make<CParticleEmitterShapeSphere>(m_made);
    for (int i = 0; i < 100; ++i) {
        CVector3 p, d;
        sphere->GetSpawnPoint(p, d);
        EXPECT_NEAR(p.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR((d - p).Length(), 0.0f, 1e-5f);
    }
    sphere->SetRadiusMin(1.0f);
    sphere->SetRadiusMax(2.0f);
    for (int i = 0; i < 100; ++i) {
        CVector3 p, d;
        sphere->GetSpawnPoint(p, d);
        // The radius is drawn separately for X, Y and Z, so a point lies on an ellipsoid rather
        // than a sphere. Its length still cannot exceed the largest radius, here 2.
        EXPECT_LE(p.Length(), 2.0f + 1e-5f);
        EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
    }
    // With both radii at zero the point is the centre and has no direction of its own. Straight up
    // is the fallback, in place of normalizing a zero vector.
    sphere->SetRadiusMin(0.0f);
    sphere->SetRadiusMax(0.0f);
    CVector3 p, d;
    sphere->GetSpawnPoint(p, d);
    EXPECT_EQ(p, CVector3(0, 0, 0));
    EXPECT_EQ(d, CVector3(0, 1, 0));
}

TEST_F(ShapeTest, BoxBorderPicksEachFaceOneTimeInSix) {
    auto* box = Make<CParticleEmitterShapeCube>(m_made);
    box->SetLength(2.0f);
    box->SetHeight(4.0f);
    box->SetWidth(0.5f);
    box->SetEmitteOnlyFromBorder(true);
    int faces[6] = {};
    const CVector3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    // Half the box: length is X, height is Y and width is Z. The very different sides matter for
    // the count of faces below.
    const CVector3 half(1.0f, 2.0f, 0.25f);
    for (int i = 0; i < 6000; ++i) {
        CVector3 p, d;
        box->GetSpawnPoint(p, d);
        int face = -1;
        for (int f = 0; f < 6; ++f)
            if (d == normals[f]) face = f;
        ASSERT_GE(face, 0);
        ++faces[face];
        // On that face's plane, inside the box.
        EXPECT_FLOAT_EQ(p.Dot(d), std::fabs(d.x) * half.x + std::fabs(d.y) * half.y + std::fabs(d.z) * half.z);
        EXPECT_LE(std::fabs(p.x), half.x);
        EXPECT_LE(std::fabs(p.y), half.y);
        EXPECT_LE(std::fabs(p.z), half.z);
    }
    // 6000 draws give 1000 per face with a standard deviation of about 29, so 120 leaves about
    // four deviations of room. Choosing by area would fail clearly: a Y face has area 1 of 22 and
    // would get about 273.
    for (int count : faces) EXPECT_NEAR(count, 1000, 120);
    box->SetEmitteOnlyFromBorder(false);
    CVector3 p, d;
    box->GetSpawnPoint(p, d);
    EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
}

// A seeded spawn repeats the shared generator's draws in the order the formulas name them.
TEST_F(ShapeTest, SeededShapesDrawInTheWrittenOrder) {
    const float twoPi = 6.2831855f;
    auto* disc = Make<CParticleEmitterShapeDisc>(m_made);
    disc->SetRadiusMin(0.5f);
    disc->SetRadiusMax(2.0f);
    auto* sphere = Make<CParticleEmitterShapeSphere>(m_made);
    sphere->SetRadiusMax(2.0f);
    auto* box = Make<CParticleEmitterShapeCube>(m_made);
    box->SetLength(2.0f);
    box->SetHeight(4.0f);
    box->SetWidth(6.0f);
    box->SetEmitteOnlyFromBorder(true);
    const CVector3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (uint32_t seed : {31u, 32u, 33u, 34u}) {
        CVector3 p, d;
        // The same seed is set twice, first for the test's own draws and then for the shape's.
        // Equal points then require the same number of draws, in the same order and with the same
        // ranges.
        os::Srand(seed);
        float theta = RandomFloat(0.0f, twoPi);
        const float r = RandomFloat(0.5f, 2.0f);
        os::Srand(seed);
        disc->GetSpawnPoint(p, d);
        EXPECT_NEAR((p - CVector3(std::cos(theta) * r, 0.0f, std::sin(theta) * r)).Length(), 0.0f, 1e-5f) << seed;

        os::Srand(seed);
        theta = RandomFloat(0.0f, twoPi);
        const float phi = RandomFloat(0.0f, twoPi);
        // Declarators in one declaration are evaluated from left to right, so the draws are surely
        // X, Y, Z. As arguments of a single call their order would not be fixed.
        const float rx = RandomFloat(1.0f, 2.0f), ry = RandomFloat(1.0f, 2.0f), rz = RandomFloat(1.0f, 2.0f);
        os::Srand(seed);
        sphere->GetSpawnPoint(p, d);
        const CVector3 q(rx * std::cos(theta) * std::cos(phi), ry * std::sin(theta) * std::cos(phi), rz * std::sin(phi));
        EXPECT_NEAR((p - q).Length(), 0.0f, 1e-5f) << seed;

        os::Srand(seed);
        const int face = os::Rand() % 6;
        // A border point is this draw times the half extent. Length 2 leaves X unchanged and
        // height 4 doubles Y, so a draw of 0.5 gives Y = 1, which is halved again for the
        // comparison.
        const float first = RandomFloat(-1.0f, 1.0f);
        os::Srand(seed);
        box->GetSpawnPoint(p, d);
        EXPECT_EQ(d, normals[face]) << seed;
        // The first draw spans the first free axis: X on faces 0 to 3, Y (scaled by the height) on 4 and 5.
        EXPECT_NEAR(face < 4 ? p.x : p.y / 2.0f, first, 1e-5f) << seed;
    }
}

TEST_F(ShapeTest, CylindricalHelixStopsItsEmitterAfter101Spawns) {
    CParticlePool* pool = MakePool(1000);
    CParticleEmitter* emitter = MakeEmitter(pool, 1000);
    emitter->SetLifetime(100.0f);
    auto* helix = Make<CParticleEmitterShapeCylindricalHelix>(m_made);
    emitter->SetEmitterShape(helix);
    int spawns = 0;
    std::vector<CVector3> points;
    // The helix itself turns its emitter off at the end of the path. The limit of 1000 only keeps
    // the loop finite if that never happens.
    while (emitter->GetIsEmitting() && spawns < 1000) {
        CVector3 p, d;
        // Read before the call, because GetSpawnPoint moves the parameter on to the next point.
        const float h = helix->GetPathParameter();
        ASSERT_TRUE(helix->GetSpawnPoint(p, d));
        ++spawns;
        EXPECT_FLOAT_EQ(p.y, h / 3.0f * 2.0f);
        // One unit of the parameter is one turn of radius 0.8. At 0.25 the point is at X = 0 and Z
        // = 0.8, having climbed to 0.25 / 3 x 2, about 0.167.
        EXPECT_NEAR(p.x, std::cos(2 * std::numbers::pi_v<float> * h) * 0.8f, 1e-5f);
        EXPECT_NEAR(p.z, std::sin(2 * std::numbers::pi_v<float> * h) * 0.8f, 1e-5f);
    }
    EXPECT_EQ(spawns, 101);
    // The parameter is back at the start, so an emitter switched on again draws the path from its
    // beginning. The mirrored check below relies on this: at 0 the cosine is 1 and X is -0.8.
    EXPECT_EQ(helix->GetPathParameter(), 0.0f);

    // Counter-clockwise mirrors x.
    helix->SetRotationClockwise(false);
    CVector3 p, d;
    helix->GetSpawnPoint(p, d);
    EXPECT_FLOAT_EQ(p.x, -0.8f);

    // No turns: no point, so the emitter spawns nothing.
    helix->SetNumberCircle(0);
    EXPECT_FALSE(helix->GetSpawnPoint(p, d));
    // The finished helix had switched emission off. Turning it on again means that the failed
    // spawn cannot be put down to a stopped emitter.
    emitter->SetIsEmitting(true);
    EXPECT_FALSE(emitter->SpawnParticle());
}

TEST_F(ShapeTest, CapsuleHelixRepeatsWithoutStop) {
    auto* capsule = Make<CParticleEmitterShapeCapsuleHelix>(m_made);
    std::vector<CVector3> lap;
    for (int i = 0; i < 101; ++i) {
        CVector3 p, d;
        const float h = capsule->GetPathParameter();
        capsule->GetSpawnPoint(p, d);
        lap.push_back(p);
        const float rho = std::sqrt(p.x * p.x + p.z * p.z);
        // The radius grows from 0.4 to 0.8 over the first unit, stays at 0.8 over the second and
        // shrinks back over the third. At 2.5 it is 0.8 + 0.5 / -1 x 0.4 = 0.6.
        if (h < 1.0f) EXPECT_NEAR(rho, 0.4f + h * 0.4f, 1e-4f);
        else if (h > 2.0f) EXPECT_NEAR(rho, 0.8f + (h - 2.0f) / (2.0f - 3.0f) * 0.4f, 1e-4f);
        else EXPECT_NEAR(rho, 0.8f, 1e-4f);
    }
    EXPECT_EQ(capsule->GetPathParameter(), 0.0f);
    for (int i = 0; i < 101; ++i) {
        CVector3 p, d;
        capsule->GetSpawnPoint(p, d);
        // Exact equality works because the parameter returns to exactly 0 after a lap. Carrying
        // over a rounding remainder would shift the second lap slightly.
        EXPECT_EQ(p, lap[static_cast<size_t>(i)]);
    }
}

TEST_F(ShapeTest, CurveDrawsThreeLobesOfRadiusFive) {
    auto* curve = Make<CParticleEmitterShapeCurve>(m_made);
    curve->SetLineStep(0.001f);
    int lobes = 0;
    float previous = 0.0f, beforePrevious = 0.0f, largest = 0.0f;
    for (int i = 0; i < 6284; ++i) {
        CVector3 p, d;
        curve->GetSpawnPoint(p, d);
        EXPECT_EQ(p.y, 0.0f);
        const float r = p.Length();
        largest = std::max(largest, r);
        // A lobe counts when the previous sample is above the one before it and not below the
        // current one, which needs two earlier samples. The 4.9 threshold skips smaller local
        // peaks.
        if (i >= 2 && previous > beforePrevious && previous >= r && previous > 4.9f) ++lobes;
        beforePrevious = previous;
        previous = r;
        // Moves along the curve for the next sample, so it comes after the point has been read.
        curve->Update(1.0f);
    }
    EXPECT_EQ(lobes, 2);   // the third lobe's peak is the start, c = 0
    EXPECT_NEAR(largest, 5.0f, 1e-4f);
}

// ---- Attractors.

using AttractorTest = ParticleTest;

TEST_F(AttractorTest, WorldForceOfOneMovesMassTenAtOneTenth) {
    CParticlePool* pool = MakePool(1);
    CParticleEmitter* emitter = MakeEmitter(pool, 1);
    // Without friction or a starting velocity, the attractor alone accounts for the speed measured
    // at the end.
    emitter->SetFrictionForce(0.0f);
    emitter->SetOriginalVelocity(0.0f);
    emitter->SetLifetime(100.0f);
    auto* world = Make<CParticleAttractorWorld>(m_made);
    emitter->AddAttractor(world);
    emitter->SetSpawnInterval(0.05f);
    emitter->Update(0.06f);
    ASSERT_EQ(emitter->GetLiveCount(), 1);
    emitter->SetIsEmitting(false);
    // Together with the first frame the particle runs 0.56 s. Its first step of 0.05 has no force
    // yet, which leaves 0.51 s at 0.1, a speed of 0.051 on each axis.
    for (int i = 0; i < 10; ++i) emitter->Update(0.05f);
    const CParticle* p = emitter->GetSlots()[0];
    // The first frame runs 0.05 + 0.01; each step's force acts in the next, so 0.01 + 10 x 0.05 s
    // are pushed at 0.1 per second squared.
    for (float v : {p->velocity.x, p->velocity.y, p->velocity.z}) EXPECT_NEAR(v, 0.1f * 0.51f, 1e-5f);
}

TEST_F(AttractorTest, SphereHasAStrictBoundaryAndNoForceAtItsCentre) {
    auto* sphere = Make<CParticleAttractorSphere>(m_made);
    CMatrix at;
    at.SetIdentity();
    // The centre is moved off the origin, so distances must be taken from the attractor's matrix:
    // X = 3 is 2 away, and X = 2.5 is 1.5 away.
    at.SetTranslation(CVector3(1, 0, 0));
    sphere->SetLocalMatrix(at);
    struct Case {
        CVector3 position;
        CVector3 force;
    };
    const Case cases[] = {
        {{3, 0, 0}, {0, 0, 0}},       // exactly Radius away
        {{2.5f, 0, 0}, {-1, 0, 0}},   // inside: unit pull towards the centre
        {{1, 0, 0}, {0, 0, 0}},       // the centre
        {{1, -1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A new particle for each case starts without force, so the value read afterwards comes
        // from this one call.
        CParticle p;
        p.position = c.position;
        sphere->ApplyForce(p);
        EXPECT_NEAR((p.force - c.force).Length(), 0.0f, 1e-6f) << c.position.x << "," << c.position.y;
    }
    // A negative force turns the pull into a push: -2 times the inward direction (-1, 0, 0) gives
    // +2 on X.
    sphere->SetForce(-2.0f);
    CParticle p;
    p.position = CVector3(2.5f, 0, 0);
    sphere->ApplyForce(p);
    EXPECT_NEAR(p.force.x, 2.0f, 1e-6f);
}

TEST_F(AttractorTest, CylinderBaseIsOutsideTopIsInsideAndScaleDoublesThePush) {
    auto* cylinder = Make<CParticleAttractorCylinder>(m_made);
    struct Case {
        float y;
        bool inside;
    };
    // The height range excludes 0 and includes 2. The push is multiplied by the mass, so mass 3
    // gets a force of 3 and particles of different mass accelerate alike.
    for (const Case& c : {Case{0.0f, false}, Case{2.0f, true}, Case{1.0f, true}, Case{2.01f, false}}) {
        CParticle p;
        p.mass = 3.0f;
        p.position = CVector3(0.5f, c.y, 0.0f);
        cylinder->ApplyForce(p);
        EXPECT_FLOAT_EQ(p.force.y, c.inside ? 3.0f : 0.0f) << c.y;
    }
    CParticle side;
    side.mass = 1.0f;
    side.position = CVector3(1.0f, 1.0f, 0.0f);   // on the radius: outside
    cylinder->ApplyForce(side);
    EXPECT_EQ(side.force.y, 0.0f);

    CMatrix stretched;
    // Doubling Y stretches the height from 2 to 4, so a particle at 3.5 is now inside. The push
    // goes through the same matrix and grows from 1 to 2.
    stretched.SetScale(1.0f, 2.0f, 1.0f);
    cylinder->SetLocalMatrix(stretched);
    CParticle high;
    high.mass = 1.0f;
    high.position = CVector3(0.0f, 3.5f, 0.0f);
    cylinder->ApplyForce(high);
    EXPECT_FLOAT_EQ(high.force.y, 2.0f);

    CMatrix flat;
    // A zero scale flattens the cylinder and leaves a matrix with no inverse. The particle's force
    // must stay exactly zero and not become NaN.
    flat.SetScale(1.0f, 0.0f, 1.0f);
    cylinder->SetLocalMatrix(flat);
    CParticle any;
    any.mass = 1.0f;
    any.position = CVector3(0.0f, 0.0f, 0.0f);
    cylinder->ApplyForce(any);
    EXPECT_EQ(any.force, CVector3(0, 0, 0));
}

}  // namespace
}  // namespace brisko::test
