// The emitter's frame: spawning from the accumulator, sub-steps, local and global emission, the
// depth sort, capacity changes and its registered properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ParticleTestSupport.h"
#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/CPropertyInfo.h"
#include "render/CShader.h"
#include "particles/CParticleAttractor.h"
#include "particles/CParticleEmitterShape.h"
#include "particles/CParticleRendererSprite.h"
#include "particles/CParticleRendererTrails.h"
#include "platform/os/Random.h"

namespace brisko::test {
namespace {

using EmitterTest = ParticleTest;

// An interval of 0.1 ms in a 0.1 s frame asks for 0.1 / 0.0001 = 1000 particles. The bounds 990 to
// 1000 leave room for rounding in the repeated subtraction, and the lifetime of 100 s keeps
// particles from ending during the count.
TEST_F(EmitterTest, ZeroSpawnIntervalIsRaisedAndWrittenBack) {
    CParticlePool* pool = MakePool(5000);
    CParticleEmitter* emitter = MakeEmitter(pool, 2000);
    emitter->SetSpawnInterval(0.0f);
    emitter->SetLifetime(100.0f);
    emitter->Update(0.1f);
    // The getter shows the raised value, so the emitter replaces the stored zero rather than
    // correcting it only inside the loop.
    EXPECT_FLOAT_EQ(emitter->GetSpawnInterval(), 0.0001f);
    EXPECT_GE(emitter->GetLiveCount(), 990);
    EXPECT_LE(emitter->GetLiveCount(), 1000);
    // The live counter is kept apart from the slots; counting the occupied slots checks that the
    // two agree.
    EXPECT_EQ(static_cast<int32_t>(Running(emitter->GetSlots()).size()), emitter->GetLiveCount());

    // Shares the pool of 5000, of which about 1000 records are taken, so the limit reached here is
    // the emitter's 100 slots and not the pool.
    CParticleEmitter* small = MakeEmitter(pool, 100);
    small->SetSpawnInterval(0.0f);
    small->Update(0.1f);
    EXPECT_EQ(small->GetLiveCount(), 100);   // spawns stop succeeding once every slot is taken
}

// The comparison is strict: 0.25 is not greater than 0.25, so nothing spawns and the time is kept.
// The next frame brings 0.375, one particle takes 0.25 and 0.125 is left. These are exact binary
// fractions, which is why exact equality can be tested.
TEST_F(EmitterTest, AnAccumulatorEqualToTheIntervalDoesNotSpawn) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* emitter = MakeEmitter(pool, 10);
    emitter->SetSpawnInterval(0.25f);
    emitter->Update(0.25f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    EXPECT_EQ(emitter->GetSpawnAccumulator(), 0.25f);
    emitter->Update(0.125f);
    EXPECT_EQ(emitter->GetLiveCount(), 1);
    EXPECT_EQ(emitter->GetSpawnAccumulator(), 0.125f);
}

TEST_F(EmitterTest, LongFramesAreCutIntoStepsOfTheMinimalFramerate) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* emitter = MakeEmitter(pool, 10, false);
    // The renderer notes the duration of the steps it is given, which makes the cutting of a frame
    // visible from outside.
    auto* recorder = new StepRecordingRenderer;
    CObjectRegistry::Get()->AddLiveObject(recorder);
    m_made.push_back(recorder);
    // The renderer is set before Initialize, so the emitter starts with the recorder in place; the
    // pool is assigned after that.
    emitter->SetRenderer(recorder);
    emitter->Initialize();
    emitter->SetEmitterPool(pool);
    struct Case {
        float frame;
        std::vector<float> steps;
    };
    // With a step limit of 0.05 s, that is 20 frames a second, 0.12 becomes 0.05 + 0.05 + 0.02. A
    // frame of exactly 0.05 stays one step, with no empty step behind it.
    const Case cases[] = {{0.12f, {0.05f, 0.05f, 0.02f}}, {0.05f, {0.05f}}, {0.01f, {0.01f}}};
    for (const Case& c : cases) {
        recorder->steps.clear();
        emitter->Update(c.frame);
        ASSERT_EQ(recorder->steps.size(), c.steps.size()) << c.frame;
        // Compared with a tolerance because the remainder 0.12 - 0.05 - 0.05 is not exactly 0.02
        // in floating point.
        for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(recorder->steps[i], c.steps[i], 1e-6f);
    }
    // The renderer receives the whole slot vector, empty slots included, and has been told the
    // same capacity.
    EXPECT_EQ(recorder->lastSlotCount, 10u);
    EXPECT_EQ(recorder->capacities.back(), 10);
    // A minimal framerate of zero turns the cutting off, so 0.3 s arrives as a single step.
    emitter->SetMinimalFramerate(0.0f);
    recorder->steps.clear();
    emitter->Update(0.3f);
    EXPECT_EQ(recorder->steps, std::vector<float>{0.3f});
}

TEST_F(EmitterTest, StoppingEmissionResetsTheAccumulator) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* emitter = MakeEmitter(pool, 10);
    emitter->Update(0.15f);
    EXPECT_EQ(emitter->GetSpawnAccumulator(), 0.15f);
    emitter->SetIsEmitting(false);
    emitter->Update(0.15f);
    EXPECT_EQ(emitter->GetSpawnAccumulator(), 0.0f);
    emitter->SetIsEmitting(true);
    emitter->Update(0.15f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
}

// A global particle stores its world position at the spawn and is drawn with no translation. A
// local one stores a position relative to the emitter and is drawn through the emitter's matrix.
// Both appear at x = 5 until the emitter moves.
TEST_F(EmitterTest, GlobalParticlesStayWhereTheyWereEmittedLocalOnesFollow) {
    CParticlePool* pool = MakePool(10);
    CMatrix at;
    at.SetIdentity();
    at.SetTranslation(CVector3(5, 0, 0));
    for (bool global : {true, false}) {
        CParticleEmitter* emitter = MakeEmitter(pool, 1);
        emitter->SetIsEmittingGlobal(global);
        emitter->SetOriginalVelocity(0.0f);
        emitter->SetLocalMatrix(at);
        // Just longer than the default interval, so one particle spawns; with a speed of zero it
        // stays at its spawn position.
        emitter->Update(0.21f);
        ASSERT_EQ(emitter->GetLiveCount(), 1);
        const CParticle* p = emitter->GetSlots()[0];
        EXPECT_FLOAT_EQ(p->position.x, global ? 5.0f : 0.0f);
        emitter->RenderTransparent();
        EXPECT_FLOAT_EQ(m_renderer->GetWorldMatrix().GetTranslation().x, global ? 0.0f : 5.0f);
        // Moving the emitter moves what is drawn only for local particles.
        CMatrix moved = at;
        moved.SetTranslation(CVector3(7, 0, 0));
        emitter->SetLocalMatrix(moved);
        emitter->RenderTransparent();
        // Stored position plus drawing translation gives the x seen on screen: 5 + 0 for the
        // global particle, 0 + 7 for the local one.
        EXPECT_FLOAT_EQ(p->position.x + m_renderer->GetWorldMatrix().GetTranslation().x, global ? 5.0f : 7.0f);
    }
}

// A global spawn turns the direction by the emitter's placement, scale included and not renormalised;
// a local one keeps the shape's direction.
TEST_F(EmitterTest, GlobalDirectionsTakeTheWorldMatrixScaleIncluded) {
    CParticlePool* pool = MakePool(10);
    CMatrix scale, shift;
    scale.SetScale(2.0f, 3.0f, 4.0f);
    shift.SetTranslation(CVector3(1, 1, 1));
    // Scale comes first and shift second, so the shift itself is not scaled and the emitter's
    // origin lands on (1, 1, 1).
    const CMatrix scaled = scale * shift;
    CMatrix turned;
    turned.SetRotationX(1.5707964f);
    struct Case {
        const CMatrix* world;
        bool global;
        CVector3 velocity;
        CVector3 position;
    };
    // The emitters have no shape, so the direction starts as (0, 1, 0). Scaled by 3 in y and
    // multiplied by the speed 0.5 it gives 1.5; the quarter turn about X carries it to -z; the
    // local case ignores the matrix and keeps 0.5.
    const Case cases[] = {{&scaled, true, {0, 1.5f, 0}, {1, 1, 1}},
                          {&turned, true, {0, 0, -0.5f}, {0, 0, 0}},
                          {&scaled, false, {0, 0.5f, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        CParticleEmitter* emitter = MakeEmitter(pool, 1);
        emitter->SetOriginalVelocity(0.5f);
        emitter->SetIsEmittingGlobal(c.global);
        emitter->SetLocalMatrix(*c.world);
        // Spawning directly skips the accumulator and the time step, so the values read below are
        // those set at the spawn.
        ASSERT_TRUE(emitter->SpawnParticle());
        const CParticle* p = emitter->GetSlots()[0];
        EXPECT_NEAR((p->velocity - c.velocity).Length(), 0.0f, 1e-6f) << c.global;
        EXPECT_NEAR((p->position - c.position).Length(), 0.0f, 1e-6f) << c.global;
    }
}

// Scattering adds a random unit vector from the shared generator, scaled, and renormalises.
TEST_F(EmitterTest, ScatteringTiltsTheDirectionByASeededRandomVector) {
    CParticlePool* pool = MakePool(10);
    for (float scattering : {0.0f, 0.5f, 2.0f}) {
        CParticleEmitter* emitter = MakeEmitter(pool, 1);
        emitter->SetOriginalVelocity(3.0f);
        emitter->SetScattering(scattering);
        // The reversal is applied before the scattering: the vector is added to (0, -1, 0), not to
        // the upward direction.
        emitter->SetReverseNormal(true);
        // The generator is seeded twice with the same number. The test draws its own vector first,
        // then the spawn draws the same one, provided that it is the first random value the spawn
        // takes. A new draw placed earlier in the spawn would break this match.
        os::Srand(77);
        CVector3 r;
        r.SetRandomDirection();
        // Normalising before the multiplication keeps the speed at 3 whatever the scattering; with
        // a scattering of 0 the result is plainly (0, -3, 0).
        const CVector3 expected = (CVector3(0, -1, 0) + r * scattering).Normalized() * 3.0f;
        os::Srand(77);
        ASSERT_TRUE(emitter->SpawnParticle());
        EXPECT_NEAR((emitter->GetSlots()[0]->velocity - expected).Length(), 0.0f, 1e-5f) << scattering;
    }
}

// Checks the order the sort leaves behind: finite depths from far to near, then those that are not
// a number, then the empty slots. Keeping the holes at the end matters because the slots are later
// filled from the first empty one.
TEST_F(EmitterTest, DepthSortPutsFarParticlesFirstAndEmptySlotsBehind) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* emitter = MakeEmitter(pool, 6);
    emitter->SetOriginalVelocity(0.0f);
    emitter->SetIsEmittingGlobal(false);
    emitter->SetSpawnInterval(0.01f);
    // 0.055 s at an interval of 0.01 gives five particles, which leaves the sixth slot empty from
    // the start.
    emitter->Update(0.055f);
    // Emission stops here so that the zero-length update below only removes the ended particle and
    // does not refill its slot.
    emitter->SetIsEmitting(false);
    // Depth by slot. Slot 1, with depth 2, is emptied before the sort, so the expected order is 5,
    // 3, 1, NaN and then two empty slots.
    const float depths[] = {1.0f, 2.0f, 5.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f};
    ASSERT_EQ(emitter->GetLiveCount(), 5);
    for (size_t i = 0; i < 5; ++i) const_cast<CParticle*>(emitter->GetSlots()[i])->position = CVector3(0, 0, depths[i]);
    // A hole in slot 1: its particle ends in a step of no time.
    const_cast<CParticle*>(emitter->GetSlots()[1])->lifetime = 0.0f;
    emitter->Update(0.0f);
    ASSERT_EQ(emitter->GetSlots()[1], nullptr);
    // With an identity matrix the depth used by the sort is simply the particle's z.
    emitter->SortParticles(CMatrix::Identity());
    const ParticleSlots& slots = emitter->GetSlots();
    ASSERT_NE(slots[3], nullptr);
    EXPECT_EQ(slots[0]->position.z, 5.0f);
    EXPECT_EQ(slots[1]->position.z, 3.0f);
    EXPECT_EQ(slots[2]->position.z, 1.0f);
    EXPECT_TRUE(std::isnan(slots[3]->position.z));
    EXPECT_EQ(slots[4], nullptr);
    EXPECT_EQ(slots[5], nullptr);
    // The next spawn fills the first empty slot after the sorted particles.
    ASSERT_TRUE(emitter->SpawnParticle());
    EXPECT_NE(slots[4], nullptr);

    // Many non-finite depths still sort inside the vector.
    CParticleEmitter* big = MakeEmitter(pool, 0);
    // The emitter is brought to no slots before its pool is exchanged, so it holds no record of
    // the old pool; it grows again once the larger pool is set.
    big->SetMaximumParticleCount(0);
    CParticlePool* large = MakePool(500);
    big->SetEmitterPool(large);
    big->SetMaximumParticleCount(500);
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(big->SpawnParticle());
        // A NaN compares false with everything, so a plain depth comparison is not a valid
        // ordering for std::sort and may make it read outside the range. 400 particles, a third of
        // them NaN and a third infinite, exercise that case.
        const float z = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                   : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : float(i));
        // Slots fill in order from the first empty one, so the particle just spawned is in slot i.
        const_cast<CParticle*>(big->GetSlots()[static_cast<size_t>(i)])->position = CVector3(0, 0, z);
    }
    // With this flag on, RenderQueuedItem sorts the slots itself, so the test does not call
    // SortParticles.
    big->SetDepthSortParticles(true);
    big->RenderQueuedItem(0);
    // No particle may be lost or duplicated into the tail: 400 occupied slots, then 100 empty
    // ones.
    EXPECT_EQ(Running(big->GetSlots()).size(), 400u);
    for (size_t i = 400; i < 500; ++i) EXPECT_EQ(big->GetSlots()[i], nullptr);
}

TEST_F(EmitterTest, CapacityChangesFreeDroppedRecordsAndNegativeCountsHoldNothing) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* emitter = MakeEmitter(pool, 5);
    emitter->SetLifetime(100.0f);
    emitter->SetSpawnInterval(0.01f);
    emitter->Update(0.055f);
    ASSERT_EQ(emitter->GetLiveCount(), 5);
    // Shrinking from 5 to 2 drops three particles at once. Their records must go back to the pool,
    // or an emitter that is resized repeatedly would use the pool up.
    emitter->SetMaximumParticleCount(2);
    EXPECT_EQ(emitter->GetLiveCount(), 2);
    int taken = 0;
    // Counts the records still taken in the pool itself, since the emitter's own live count would
    // not show a leaked one.
    for (int i = 0; i < 10; ++i) taken += pool->GetRecords()[i].free ? 0 : 1;
    EXPECT_EQ(taken, 2);
    auto* sprite = static_cast<CParticleRendererSprite*>(emitter->GetRenderer());
    ASSERT_NE(sprite, nullptr);
    // The capacity of the emitter's renderer follows the particle count, so the vertex room and
    // the slots keep the same size.
    EXPECT_EQ(sprite->GetMaximumParticleCount(), 2);
    // A negative count is stored as 0. The slot vector is then empty and a spawn reports false
    // instead of indexing into it.
    emitter->SetMaximumParticleCount(-3);
    EXPECT_EQ(emitter->GetMaximumParticleCount(), 0);
    EXPECT_TRUE(emitter->GetSlots().empty());
    EXPECT_FALSE(emitter->SpawnParticle());
}

TEST_F(EmitterTest, InitializeMakesASpriteRendererAndKeepsAShapeWhenGivenNone) {
    CParticlePool* pool = MakePool(10);
    CParticleEmitter* emitter = MakeEmitter(pool, 7);
    // The renderer made by Initialize is available both as the owned one and as the one in use;
    // the two differ once SetRenderer installs another.
    ASSERT_NE(emitter->GetOwnedRenderer(), nullptr);
    EXPECT_EQ(emitter->GetRenderer(), emitter->GetOwnedRenderer());
    EXPECT_TRUE(emitter->GetRenderer()->IsKindOf("CParticleRendererSprite"));
    EXPECT_EQ(emitter->GetSlots().size(), 7u);
    auto* shape = static_cast<CParticleEmitterShapeLine*>(CParticleEmitterShapeLine::CreateInstance());
    shape->Initialize();
    m_made.push_back(shape);
    emitter->SetEmitterShape(shape);
    // Setting the shape also links it back to its emitter.
    EXPECT_EQ(shape->GetEmitter(), emitter);
    // Passing null is ignored: the earlier shape stays in place, so this call cannot be used to
    // remove one.
    emitter->SetEmitterShape(nullptr);
    EXPECT_EQ(emitter->GetEmitterShape(), shape);
    // No shape: the origin going up.
    CParticleEmitter* plain = MakeEmitter(pool, 1);
    plain->SetIsEmittingGlobal(false);
    ASSERT_TRUE(plain->SpawnParticle());
    EXPECT_EQ(plain->GetSlots()[0]->position, CVector3(0, 0, 0));
    EXPECT_EQ(plain->GetSlots()[0]->velocity, CVector3(0, 1, 0));
    plain->SetReverseNormal(true);
    // The first particle still occupies slot 0. A second slot is needed for the next spawn, which
    // is why the reversed one is read from index 1.
    plain->SetMaximumParticleCount(2);
    ASSERT_TRUE(plain->SpawnParticle());
    EXPECT_EQ(plain->GetSlots()[1]->velocity, CVector3(0, -1, 0));
}

// The registered properties are the package format: names and order per class.
TEST_F(EmitterTest, ClassesRegisterTheirPropertiesInOrder) {
    struct Case {
        const char* className;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"CParticleEngine", {"SpriteShader", "TrailShader"}},
        {"CParticlePool", {"MaximumParticleCount"}},
        {"CParticleRendererSprite", {"MaximumParticleCount"}},
        {"CParticleRendererTrails",
         {"LateralSize", "TotalLength", "MaxTriangleCount", "MaxParticleCount", "TrailNormalRotation", "DecreaseTime"}},
        {"CParticleEmitter",
         {"IsEmitting", "MaximumParticleCount", "Texture", "Shader", "EmitterShape", "Attractors", "EmitterPool",
          "InitialColor", "FinalColor", "Lifetime", "Mass", "InitialSize", "FinalSize", "SpawnInterval",
          "OriginalVelocity", "FrictionForce", "Scattering", "ReverseNormal", "IsEmittingGlobal", "MaximumScale",
          "MinimalFramerate", "Renderer", "DepthSortParticles"}},
        {"CParticleEmitterShapePoint", {}},
        {"CParticleEmitterShapeLine", {"Length"}},
        {"CParticleEmitterShapeQuad", {"Length", "Width"}},
        {"CParticleEmitterShapeDisc", {"RadiusMax", "RadiusMin", "NormalAngleMax", "NormalAngleMin", "EmitteOnlyFromBorder"}},
        {"CParticleEmitterShapeSphere", {"RadiusMax", "RadiusMin", "EmitteOnlyFromBorder"}},
        {"CParticleEmitterShapeCube", {"Length", "Width", "Height", "EmitteOnlyFromBorder"}},
        {"CParticleEmitterShapeCylindricalHelix", {"Radius", "NumberCircle", "CircleStep", "Height", "RotationClockwise"}},
        {"CParticleEmitterShapeCapsuleHelix",
         {"Radius", "RadiusTop", "RadiusBottom", "NumberCircle", "CircleStep", "Height", "RotationClockwise",
          "StopEmittingAtEnd"}},
        {"CParticleEmitterShapeCurve", {"Branch", "Parameter1", "Parameter2", "LineStep"}},
        {"CParticleAttractorWorld", {"ForceX", "ForceY", "ForceZ"}},
        {"CParticleAttractorSphere", {"Radius", "Force"}},
        {"CParticleAttractorCylinder", {"Height", "Radius", "AxialForce"}},
    };
    // The comparison covers names, order and number, so a property that is added, renamed or moved
    // must be changed in the table above as well.
    for (const Case& c : cases) {
        CClassInfo* info = CObjectRegistry::Get()->FindClass(c.className);
        ASSERT_NE(info, nullptr) << c.className;
        std::vector<std::string> names;
        // Only properties declared by the class itself are listed, so those of a base class do not
        // appear in its row.
        for (CPropertyInfo* p : info->GetOwnProperties()) names.push_back(p->GetName());
        EXPECT_EQ(names, c.names) << c.className;
    }
    CClassInfo* emitter = CObjectRegistry::Get()->FindClass("CParticleEmitter");
    for (CPropertyInfo* p : emitter->GetOwnProperties()) {
        if (p->GetName() == "SpawnInterval") {
            EXPECT_EQ(p->GetMaximum(), 1.0f);
            EXPECT_EQ(p->GetStep(), 0.02f);
        }
        if (p->GetName() == "MinimalFramerate") { EXPECT_EQ(p->GetMinimum(), 1.0f); }
    }
    CClassInfo* disc = CObjectRegistry::Get()->FindClass("CParticleEmitterShapeDisc");
    // Index 2 in the disc's row is NormalAngleMax, shown in degrees. Index 3 in the trails' row
    // below is MaxParticleCount, which has an editor visibility of 0. Both depend on the order
    // checked above.
    EXPECT_EQ(disc->GetOwnProperties()[2]->GetDisplayUnit(), kUnitDegrees);
    EXPECT_EQ(CObjectRegistry::Get()->FindClass("CParticleRendererTrails")->GetOwnProperties()[3]->GetEditorVisibility(), 0);
}

// Runs the emitter with values that could lead to division by zero, endless loops or empty
// buffers. The point is that the calls return and the counts stay sensible, not what is drawn.
TEST_F(EmitterTest, HostileValuesRunClean) {
    CParticlePool* pool = MakePool(50);
    CParticleEmitter* emitter = MakeEmitter(pool, 20);
    auto* trails = static_cast<CParticleRendererTrails*>(CParticleRendererTrails::CreateInstance());
    // Stored before Initialize, so the negative count is what the renderer sees when it sets
    // itself up.
    trails->StoreMaxTriangleCount(-4);
    trails->Initialize();
    m_made.push_back(trails);
    emitter->SetRenderer(trails);
    auto* sphere = static_cast<CParticleAttractorSphere*>(CParticleAttractorSphere::CreateInstance());
    sphere->Initialize();
    m_made.push_back(sphere);
    emitter->AddAttractor(sphere);
    emitter->SetOriginalVelocity(std::numeric_limits<float>::quiet_NaN());
    // Taken literally, a framerate of 1e30 would cut a 0.05 s frame into 5e28 steps, so the
    // updates below can finish only if the number of steps is bounded.
    emitter->SetMinimalFramerate(1e30f);
    emitter->SetSpawnInterval(-1.0f);
    emitter->SetMass(0.0f);
    emitter->SetLifetime(0.0f);
    for (int i = 0; i < 5; ++i) emitter->Update(0.05f);
    // With a usable lifetime and framerate again, particles must survive, although the speed is
    // still NaN and the mass still zero.
    emitter->SetLifetime(1.0f);
    emitter->SetMinimalFramerate(20.0f);
    for (int i = 0; i < 5; ++i) emitter->Update(0.05f);
    EXPECT_GT(emitter->GetLiveCount(), 0);
    // A trail of no length yields no triangles even though three are allowed; the capacity of 0
    // then takes away the room as well, and the render still returns kOk.
    trails->SetTotalLength(0.0f);
    trails->SetMaxTriangleCount(3);
    trails->SetParticleCapacity(0);
    emitter->Update(0.05f);
    emitter->SetDepthSortParticles(true);
    EXPECT_EQ(emitter->RenderQueuedItem(0), kOk);
    EXPECT_EQ(trails->GetTriangleCount(), 0);
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

// A package of unusable values: negative counts, zero lengths, a speed that overflows to infinite and
// NaN positions, a singular cylinder. (The text form has no NaN; the setter test above sets one.)
const char* kHostilePackage = R"(@ Persistence File Format v1.0
CParticlePool
ID = ID_HOSTILE_EMPTY_POOL
(
	Name = "EmptyPool"
	MaximumParticleCount = -7
)
{
}
CParticlePool
ID = ID_HOSTILE_POOL
(
	Name = "Pool"
	MaximumParticleCount = 64
)
{
}
CParticleRendererTrails
ID = ID_HOSTILE_TRAILS
(
	Name = "Trails"
	MaxTriangleCount = 0
	MaxParticleCount = -3
)
{
	TotalLength = 0
	LateralSize = -1
	DecreaseTime = -5
}
CParticleRendererTrails
ID = ID_HOSTILE_SHORT_TRAILS
(
	Name = "ShortTrails"
	MaxTriangleCount = 6
	MaxParticleCount = 8
)
{
	TotalLength = 0
}
CParticleEmitterShapeCylindricalHelix
ID = ID_HOSTILE_HELIX
(
	Name = "Helix"
)
{
	NumberCircle = -1
}
CParticleEmitterShapeSphere
ID = ID_HOSTILE_SPHERE_SHAPE
(
	Name = "Point"
)
{
	RadiusMax = 0
	RadiusMin = 0
}
CParticleAttractorCylinder
ID = ID_HOSTILE_CYLINDER
(
	Name = "Flat"
)
{
	LocalMatrix = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1
}
CParticleAttractorSphere
ID = ID_HOSTILE_SPHERE
(
	Name = "Pull"
)
{
	Radius = 1000
	Force = 5
}
CParticleEmitter
ID = ID_HOSTILE_NEGATIVE
(
	Name = "Negative"
	MaximumParticleCount = -10
	Renderer = REF:ID_HOSTILE_TRAILS
)
{
	EmitterPool = REF:ID_HOSTILE_EMPTY_POOL
	EmitterShape = REF:ID_HOSTILE_HELIX
	SpawnInterval = 0
}
CParticleEmitter
ID = ID_HOSTILE_NAN
(
	Name = "NotANumber"
	MaximumParticleCount = 40
	Renderer = REF:ID_HOSTILE_SHORT_TRAILS
)
{
	EmitterPool = REF:ID_HOSTILE_POOL
	EmitterShape = REF:ID_HOSTILE_SPHERE_SHAPE
	Attractors = 
	{
		REF:ID_HOSTILE_CYLINDER
		REF:ID_HOSTILE_SPHERE
	}
	OriginalVelocity = 3e38
	SpawnInterval = 0
	MinimalFramerate = 0
	Mass = 0
	Lifetime = 0.2
	DepthSortParticles = true
}
CParticleEmitter
ID = ID_HOSTILE_SPRITES
(
	Name = "Sprites"
	MaximumParticleCount = 20
)
{
	EmitterPool = REF:ID_HOSTILE_POOL
	EmitterShape = REF:ID_HOSTILE_HELIX
	Attractors = 
	{
		REF:ID_HOSTILE_SPHERE
	}
	Lifetime = -1
	Scattering = 3
	MinimalFramerate = -4
}
)";

// Reports one pass, so a renderer given this shader enters its drawing loop without a real effect
// being loaded.
class PassCounting : public CShader {
public:
    uint32_t GetPassCount() override { return 1; }
};

using HostilePackageTest = ParticleTest;

TEST_F(HostilePackageTest, LoadsAndRunsWithoutTouchingMemoryItDoesNotOwn) {
    WriteFile("Hostile.pkg", std::string(kHostilePackage));
    CPackage* package = CPackageManager::Get()->LoadPackageFile(Name("Hostile.pkg"));
    ASSERT_NE(package, nullptr);
    std::vector<CParticleEmitter*> emitters;
    // Walks the package in file order and keeps the emitters, so index 0 is Negative, 1 is
    // NotANumber and 2 is Sprites. The null check comes before IsKindOf because an entry may be
    // empty.
    for (int32_t i = 0; i < package->GetObjectCount(); ++i)
        if (CBaseClass* o = package->GetObjectAt(i); o && o->IsKindOf("CParticleEmitter"))
            emitters.push_back(static_cast<CParticleEmitter*>(o));
    // Unusable values have to load silently; a warning raised during loading fails the test with
    // its text.
    for (const std::string& w : Warnings()) ADD_FAILURE() << w;
    ASSERT_EQ(emitters.size(), 3u);
    EXPECT_EQ(emitters[0]->GetMaximumParticleCount(), 0);
    PassCounting shader;
    // Frames 0, 7, 14, 21 and 28 last 0.5 s and the others 1/30 s, which mixes long frames that
    // may need cutting with ordinary ones.
    for (int frame = 0; frame < 30; ++frame) {
        for (CParticleEmitter* e : emitters) {
            e->Update(frame % 7 == 0 ? 0.5f : 1.0f / 30.0f);
            EXPECT_EQ(e->RenderQueuedItem(0), kOk);
            // Draws a second time with a shader that has a pass, so the renderer's drawing code
            // runs whatever shader the emitter itself would use.
            if (CParticleRenderer* r = e->GetRenderer()) r->Render(e->GetSlots(), &shader, nullptr, 64.0f);
        }
    }
    // The first emitter has no slots and an empty pool. The second keeps spawning within its
    // lifetime of 0.2, but its trails have a total length of 0 and so no triangles. The third has
    // a lifetime of -1, and its particles do not outlive the update.
    EXPECT_EQ(emitters[0]->GetLiveCount(), 0);
    EXPECT_GT(emitters[1]->GetLiveCount(), 0);
    EXPECT_EQ(static_cast<CParticleRendererTrails*>(emitters[1]->GetRenderer())->GetTriangleCount(), 0);
    EXPECT_EQ(emitters[2]->GetLiveCount(), 0);
}

}  // namespace
}  // namespace brisko::test
