/*
 * Spawns particles from a shared pool at a steady rate, steps them and hands them to a renderer.
 * Update drops ended particles, spawns what the elapsed time calls for and then runs Simulate in
 * one or more steps; drawing later passes the same slots to the renderer. A slot points at a pool
 * record that the emitter does not own, so a record's `free` flag and its slot must be kept in
 * step. Every slot below m_firstEmptyHint is filled, which lets spawning skip them, and
 * m_liveCount may be too high between two updates but is recounted at the start of the next.
 */
#include "particles/CParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/PropertyRegistration.h"
#include "particles/CParticleAttractor.h"
#include "particles/CParticleEmitterShape.h"
#include "particles/CParticlePool.h"
#include "particles/CParticleRendererSprite.h"
#include "render/CRenderer.h"
#include "render/CShader.h"
#include "render/CTextureAsset.h"
#include "MarkerGizmo.h"

namespace brisko {

namespace {

// Emitters alive, so a pool that replaces its records can make them forget the old ones.
std::vector<CParticleEmitter*>& LiveEmitters() {
    // Built on first use, so the list exists before the first emitter enters itself, whatever the
    // order of static construction.
    static std::vector<CParticleEmitter*> emitters;
    return emitters;
}

// The class check comes before the cast, so a reference to an object of another class reads as
// null instead of being used as a T.
template <typename T>
T* TargetAs(const CObjectRef& ref) {
    CBaseClass* o = ref.Get();
    return o && o->IsKindOf(T::kClassName) ? static_cast<T*>(o) : nullptr;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CParticleEmitter, CSceneFrame, false)

void CParticleEmitter::RegisterProperties(CClassInfo* ci) {
    using C = CParticleEmitter;
    RegisterValueProperty<bool, C>(ci, "IsEmitting", &C::GetIsEmitting, nullptr, &C::SetIsEmitting, true);
    // This property has two writers: the storing one just clamps and keeps the number, while the
    // setter also resizes the slots and tells the renderer.
    RegisterValueProperty<int32_t, C>(ci, "MaximumParticleCount", &C::GetMaximumParticleCount,
                                      &C::StoreMaximumParticleCount, &C::SetMaximumParticleCount, 1000);
    RegisterPointerProperty<CTextureAsset, C>(ci, "Texture", "CTextureAsset", &C::m_texture, &C::GetTexture,
                                              nullptr, &C::SetTexture);
    RegisterPointerProperty<CShader, C>(ci, "Shader", "CShader", &C::m_shader, &C::GetShader, nullptr,
                                        &C::SetShader);
    RegisterPointerProperty<CParticleEmitterShape, C>(ci, "EmitterShape", "CParticleEmitterShape", &C::m_emitterShape,
                                                      &C::GetEmitterShape, nullptr, &C::SetEmitterShape);
    ArrayOperations<C, CParticleAttractor*> attractors;
    attractors.add = &C::AddAttractor;
    attractors.clear = &C::ClearAttractors;
    attractors.getCount = &C::GetAttractorCount;
    attractors.getAt = &C::GetAttractorAt;
    attractors.insert = &C::InsertAttractor;
    attractors.removeAt = &C::RemoveAttractorAt;
    attractors.reserve = &C::ReserveAttractors;
    attractors.setAt = &C::SetAttractorAt;
    RegisterArrayProperty<CParticleAttractor*>(ci, "Attractors", attractors, "CParticleAttractor");
    RegisterPointerProperty<CParticlePool, C>(ci, "EmitterPool", "CParticlePool", &C::m_emitterPool,
                                              &C::GetEmitterPool, nullptr, &C::SetEmitterPool);
    RegisterValueProperty<CColor, C>(ci, "InitialColor", &C::GetInitialColor, nullptr, &C::SetInitialColor,
                                     CColor(1.0f, 1.0f, 1.0f, 1.0f));
    RegisterValueProperty<CColor, C>(ci, "FinalColor", &C::GetFinalColor, nullptr, &C::SetFinalColor,
                                     CColor(1.0f, 0.0f, 0.0f, 1.0f));
    RegisterValueProperty<float, C>(ci, "Lifetime", &C::GetLifetime, nullptr, &C::SetLifetime, 4.0f)
        ->SetRange(0.0f, 20.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "Mass", &C::GetMass, nullptr, &C::SetMass, 10.0f)->SetRange(0.0f, 20.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "InitialSize", &C::GetInitialSize, nullptr, &C::SetInitialSize, 0.5f)
        ->SetRange(0.0f, 1.5f, 0.1f);
    RegisterValueProperty<float, C>(ci, "FinalSize", &C::GetFinalSize, nullptr, &C::SetFinalSize, 0.0f)
        ->SetRange(0.0f, 1.5f, 0.1f);
    RegisterValueProperty<float, C>(ci, "SpawnInterval", &C::GetSpawnInterval, nullptr, &C::SetSpawnInterval, 0.2f)
        ->SetRange(0.0f, 1.0f, 0.02f);
    RegisterValueProperty<float, C>(ci, "OriginalVelocity", &C::GetOriginalVelocity, nullptr, &C::SetOriginalVelocity, 1.0f)
        ->SetRange(0.0f, 100.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "FrictionForce", &C::GetFrictionForce, nullptr, &C::SetFrictionForce, 0.1f)
        ->SetRange(0.0f, 100.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "Scattering", &C::GetScattering, nullptr, &C::SetScattering, 0.0f)
        ->SetRange(0.0f, 3.14f, 0.01f);
    RegisterValueProperty<bool, C>(ci, "ReverseNormal", &C::GetReverseNormal, nullptr, &C::SetReverseNormal, false);
    RegisterValueProperty<bool, C>(ci, "IsEmittingGlobal", &C::GetIsEmittingGlobal, nullptr, &C::SetIsEmittingGlobal, true);
    RegisterValueProperty<float, C>(ci, "MaximumScale", &C::GetMaximumScale, nullptr, &C::SetMaximumScale,
                                    64.0f)
        ->SetRange(0.0f, 100.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "MinimalFramerate", &C::GetMinimalFramerate, nullptr, &C::SetMinimalFramerate, 20.0f)
        ->SetRange(1.0f, 100.0f, 1.0f);
    RegisterPointerProperty<CParticleRenderer, C>(ci, "Renderer", "CParticleRenderer", &C::m_renderer, &C::GetRenderer,
                                                  &C::StoreRenderer, &C::SetRenderer);
    RegisterValueProperty<bool, C>(ci, "DepthSortParticles", &C::GetDepthSortParticles, nullptr, &C::SetDepthSortParticles, false);
}

CParticleEmitter::CParticleEmitter() {
    BRISKO_CONSTRUCT_CLASS();
    m_sortViewMatrix.SetIdentity();
    LiveEmitters().push_back(this);
}

// An emitter left in the list would be a dangling pointer for the next ForgetRecords.
CParticleEmitter::~CParticleEmitter() {
    std::vector<CParticleEmitter*>& emitters = LiveEmitters();
    emitters.erase(std::remove(emitters.begin(), emitters.end(), this), emitters.end());
}

// The range is half open. Records are compared by address and not read, so their contents do not
// matter here. ClearSlot leaves m_liveCount alone, hence the recount after the loop.
void CParticleEmitter::ForgetRecords(const CParticle* begin, const CParticle* end) {
    for (CParticleEmitter* emitter : LiveEmitters()) {
        for (size_t i = 0; i < emitter->m_slots.size(); ++i) {
            const CParticle* p = emitter->m_slots[i];
            if (p && p >= begin && p < end) emitter->ClearSlot(i);
        }
        emitter->m_liveCount = static_cast<int32_t>(std::count_if(
            emitter->m_slots.begin(), emitter->m_slots.end(), [](const CParticle* p) { return p != nullptr; }));
    }
}

// Lowering the hint keeps the rule that no empty slot lies below it; without that, SpawnParticle
// would pass over this slot. The record itself is not marked free here.
void CParticleEmitter::ClearSlot(size_t index) {
    m_slots[index] = nullptr;
    m_firstEmptyHint = std::min(m_firstEmptyHint, index);
}

// ---- References and the array.

CTextureAsset* CParticleEmitter::GetTexture() const { return TargetAs<CTextureAsset>(m_texture); }
void CParticleEmitter::SetTexture(CTextureAsset* asset) { m_texture.Set(asset); }
CShader* CParticleEmitter::GetShader() const { return TargetAs<CShader>(m_shader); }
void CParticleEmitter::SetShader(CShader* shader) { m_shader.Set(shader); }
CParticleEmitterShape* CParticleEmitter::GetEmitterShape() const { return TargetAs<CParticleEmitterShape>(m_emitterShape); }
CParticlePool* CParticleEmitter::GetEmitterPool() const { return TargetAs<CParticlePool>(m_emitterPool); }
void CParticleEmitter::SetEmitterPool(CParticlePool* pool) { m_emitterPool.Set(pool); }
CParticleRenderer* CParticleEmitter::GetRenderer() const { return TargetAs<CParticleRenderer>(m_renderer); }
void CParticleEmitter::StoreRenderer(CParticleRenderer* renderer) { m_renderer.Set(renderer); }

void CParticleEmitter::SetEmitterShape(CParticleEmitterShape* shape) {
    // Setting no shape keeps the current one.
    if (!shape) return;
    m_emitterShape.Set(shape);
    // The link back to the emitter is what lets a helix shape switch emission off at the end of
    // its path.
    shape->SetEmitter(this);
}

// The renderer sizes its buffers by the particle limit, so it has to learn the limit as soon as it
// is attached. Null just clears the reference.
void CParticleEmitter::SetRenderer(CParticleRenderer* renderer) {
    m_renderer.Set(renderer);
    if (renderer) renderer->SetParticleCapacity(m_maximumParticleCount);
}

// A negative count holds no slots.
void CParticleEmitter::StoreMaximumParticleCount(int32_t v) { m_maximumParticleCount = std::max(v, 0); }

void CParticleEmitter::SetMaximumParticleCount(int32_t v) {
    StoreMaximumParticleCount(v);
    // Going from 1000 to 100, for example, frees the records in slots 100 to 999 before the resize
    // drops the pointers to them.
    const size_t count = static_cast<size_t>(m_maximumParticleCount);
    // Dropped slots give their records back; nothing would ever step them to their end.
    for (size_t i = count; i < m_slots.size(); ++i) {
        if (CParticle* p = m_slots[i]; p && !p->free) {
            p->free = true;
            CParticlePool::NoteRecordFreed(p);
        }
    }
    m_slots.resize(count, nullptr);
    // Zero is a valid hint for any content; it merely costs the next spawn a longer search.
    m_firstEmptyHint = 0;
    m_liveCount = static_cast<int32_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const CParticle* p) { return p != nullptr; }));
    if (CParticleRenderer* renderer = GetRenderer()) renderer->SetParticleCapacity(m_maximumParticleCount);
}

// Null stands for an index out of range as well as for an entry that is empty or of another class,
// so callers must check the result even for a valid index.
CParticleAttractor* CParticleEmitter::GetAttractorAt(int32_t index) const {
    if (index < 0 || index >= GetAttractorCount()) return nullptr;
    CBaseClass* o = m_attractors[static_cast<size_t>(index)];
    return o && o->IsKindOf(CParticleAttractor::kClassName) ? static_cast<CParticleAttractor*>(o) : nullptr;
}
void CParticleEmitter::AddAttractor(CParticleAttractor* attractor) { m_attractors.Add(attractor); }
void CParticleEmitter::InsertAttractor(int32_t index, CParticleAttractor* attractor) {
    // An index out of range appends, unlike SetAttractorAt and RemoveAttractorAt, which ignore it.
    if (index < 0 || index > GetAttractorCount()) index = GetAttractorCount();
    m_attractors.Insert(static_cast<size_t>(index), attractor);
}
void CParticleEmitter::RemoveAttractorAt(int32_t index) {
    if (index >= 0 && index < GetAttractorCount()) m_attractors.RemoveAt(static_cast<size_t>(index));
}
void CParticleEmitter::ReserveAttractors(int32_t count) {
    if (count > 0) m_attractors.Reserve(static_cast<size_t>(count));
}
void CParticleEmitter::SetAttractorAt(int32_t index, CParticleAttractor* attractor) {
    if (index >= 0 && index < GetAttractorCount()) m_attractors.SetAt(static_cast<size_t>(index), attractor);
}

// ---- Life cycle.

Result CParticleEmitter::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_slots.resize(static_cast<size_t>(m_maximumParticleCount), nullptr);
    m_firstEmptyHint = 0;
    // Without a renderer set beforehand, the emitter creates a sprite renderer and remembers it in
    // m_ownedRenderer, so that Uninitialize ends that one and leaves a renderer supplied from
    // outside alone.
    if (!GetRenderer()) {
        auto* sprite = static_cast<CParticleRendererSprite*>(CParticleRendererSprite::CreateInstance());
        m_ownedRenderer = sprite;
        sprite->Initialize();
        SetRenderer(sprite);
    }
    // StoreRenderer does not pass the capacity on, so a renderer that arrived that way gets it
    // here.
    if (CParticleRenderer* renderer = GetRenderer()) renderer->SetParticleCapacity(m_maximumParticleCount);
    CBoundingSphere sphere;
    sphere.center = GetWorldMatrix().GetTranslation();
    sphere.radius = kMarkerGizmoRadius;
    SetLocalBoundingSphere(sphere);
    InvalidateTransform();
    return kOk;
}

Result CParticleEmitter::Uninitialize() {
    if (m_ownedRenderer) {
        CParticleRenderer* owned = m_ownedRenderer;
        // The member is cleared before the call, so a second Uninitialize finds nothing left to
        // end.
        m_ownedRenderer = nullptr;
        owned->Uninitialize();
    }
    return CSceneNode::Uninitialize();
}

// ---- Spawning and simulation.

void CParticleEmitter::Update(float dt) {
    // The shape moves before any spawn, so a curve's particles of this update start at its new
    // point.
    if (CParticleEmitterShape* shape = GetEmitterShape()) shape->Update(dt);
    // Simulate empties slots without lowering m_liveCount, so the count is taken afresh before it
    // is held against the limit below. A count of 0 means that no slot is filled and the scan can
    // be skipped.
    if (m_liveCount > 0) {
        m_liveCount = 0;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            CParticle* p = m_slots[i];
            if (!p) continue;
            if (p->free) ClearSlot(i);
            else ++m_liveCount;
        }
    }
    // With an interval of 0 the loop below would subtract nothing and never end. The raised value
    // is stored, so GetSpawnInterval returns it too.
    m_spawnInterval = std::max(m_spawnInterval, 0.0001f);
    m_spawnAccumulator += dt;
    // A non-finite accumulator would never run down.
    if (!std::isfinite(m_spawnAccumulator)) m_spawnAccumulator = 0.0f;
    if (m_isEmitting) {
        // With an interval of 0.2 and 0.5 gathered, two particles are due and 0.1 is carried over
        // to the next update. Time is used up even when a spawn fails, so a full emitter or an
        // empty pool does not build up a burst for later.
        while (m_spawnAccumulator > m_spawnInterval) {
            if (m_liveCount < m_maximumParticleCount && SpawnParticle()) ++m_liveCount;
            m_spawnAccumulator -= m_spawnInterval;
            // SpawnParticle can end emission through the shape, and then no further particle may
            // follow in this update. The time left over is dropped by the next one.
            if (!m_isEmitting) break;
        }
    } else {
        m_spawnAccumulator = 0.0f;
    }
    // Long frames are cut into steps no longer than the minimal frame rate allows: at 20 per
    // second the step is 0.05, so a dt of 0.12 runs as 0.05, 0.05 and 0.02. Once
    // kMaximumStepsPerFrame is reached, all the remaining time goes into the final call, which
    // keeps a very long frame from costing ever more steps.
    if (m_minimalFramerate > 0.0f) {
        const float step = 1.0f / m_minimalFramerate;
        for (int32_t steps = 0; dt > step && steps < kMaximumStepsPerFrame; ++steps) {
            Simulate(step);
            dt -= step;
        }
    }
    Simulate(dt);
}

// Returns false when there is no pool, no empty slot, no free record or no point from the shape.
// The caller raises m_liveCount on success.
bool CParticleEmitter::SpawnParticle() {
    CParticlePool* pool = GetEmitterPool();
    if (!pool || m_maximumParticleCount <= 0) return false;
    // StoreMaximumParticleCount can change the limit without resizing the slots, so the smaller of
    // the two bounds the search.
    const size_t limit = std::min(m_slots.size(), static_cast<size_t>(m_maximumParticleCount));
    size_t slot = m_firstEmptyHint;
    while (slot < limit && m_slots[slot]) ++slot;
    // Kept even when the search fails, so later attempts on a full emitter end at once.
    m_firstEmptyHint = slot;
    if (slot >= limit) return false;
    // The record is looked up before the shape is asked, because asking moves a helix along its
    // path; a spawn that finds no record must not use up a point. The record counts as taken once
    // Start clears its `free` flag.
    CParticle* record = pool->FindFirstFree();
    if (!record) return false;

    // Without a shape, particles start at the emitter's origin and go up.
    CVector3 position(0.0f, 0.0f, 0.0f);
    CVector3 direction(0.0f, 1.0f, 0.0f);
    if (CParticleEmitterShape* shape = GetEmitterShape(); shape && !shape->GetSpawnPoint(position, direction))
        return false;
    if (m_reverseNormal) direction = -direction;
    CVector3 random;
    random.SetRandomDirection();
    // Scattering bends the direction towards a random one: up (0, 1, 0) with a random (1, 0, 0)
    // and a scattering of 1 gives (1, 1, 0), a tilt of 45 degrees. Dividing by the length keeps
    // scattering from changing the speed, and 0 leaves the direction as it was.
    const CVector3 sum = direction + random * m_scattering;
    const float length = sum.Length();
    // A sum of zero has no direction: the shape's stays.
    if (length > 0.0f && std::isfinite(length)) direction = sum / length;
    // Global particles are placed in world space once and stay behind when the emitter moves.
    // Others keep local coordinates and follow it through the matrix set in RenderTransparent.
    if (m_isEmittingGlobal) {
        const CMatrix& world = GetWorldMatrix();
        CVector3 p;
        world.TransformPoint(position, p);
        position = p;
        world.TransformDirection(direction);
    }
    record->Start(position, direction * m_originalVelocity, m_initialColor, m_finalColor, m_lifetime, m_mass,
                  m_initialSize, m_finalSize, m_frictionForce);
    m_slots[slot] = record;
    // All slots up to this one are filled now, so the next search can start behind it.
    m_firstEmptyHint = slot + 1;
    return true;
}

void CParticleEmitter::Simulate(float dt) {
    if (m_liveCount > 0) {
        // The entries that hold an attractor, checked once per step rather than per particle.
        m_activeAttractors.clear();
        for (int32_t a = 0; a < GetAttractorCount(); ++a)
            if (CParticleAttractor* attractor = GetAttractorAt(a)) m_activeAttractors.push_back(attractor);
        for (size_t i = 0; i < m_slots.size(); ++i) {
            CParticle* p = m_slots[i];
            if (!p) continue;
            // Update uses up the force gathered since the last step and clears it, so the
            // attractors that follow act on the next step. A new particle therefore makes its
            // first step without them.
            p->Update(dt);
            for (CParticleAttractor* attractor : m_activeAttractors) attractor->ApplyForce(*p);
            // The slot is emptied in the step that ends the particle; kept longer, it could point
            // at a record the pool has since given to another spawn.
            if (p->free) ClearSlot(i);
        }
    }
    // Called with no live particles too, so a renderer with state of its own, such as trails,
    // keeps advancing.
    if (CParticleRenderer* renderer = GetRenderer()) renderer->Update(dt, m_slots);
}

void CParticleEmitter::SortParticles(const CMatrix& view) {
    m_sortViewMatrix = view;
    // Depths are computed once; a non-finite one sorts as the nearest so the order stays strict.
    std::vector<std::pair<float, CParticle*>> keyed;
    keyed.reserve(m_slots.size());
    size_t particles = 0;
    for (CParticle* p : m_slots) {
        if (!p) continue;
        const CVector3& q = p->position;
        // The third column of the view matrix gives the depth alone, which saves transforming the
        // whole point.
        float z = q.x * view.m[0][2] + q.y * view.m[1][2] + q.z * view.m[2][2] + view.m[3][2];
        if (std::isnan(z)) z = -std::numeric_limits<float>::infinity();
        keyed.emplace_back(z, p);
        ++particles;
    }
    // Farthest first, so that nearer particles blend over those behind them.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Sorting also closes the gaps: depths 3, empty, 10 become 10, 3, empty, and the first empty
    // slot is then the particle count, 2. Slot indices do not identify a particle across this
    // call.
    for (size_t i = 0; i < m_slots.size(); ++i) m_slots[i] = i < particles ? keyed[i].second : nullptr;
    m_firstEmptyHint = particles;
}

// ---- Drawing.

Result CParticleEmitter::RenderQueuedItem(int32_t) {
    if (m_depthSortParticles) {
        if (CRenderer* renderer = CRenderer::Get()) SortParticles(renderer->GetViewMatrix());
    }
    return RenderTransparent();
}

Result CParticleEmitter::RenderTransparent() {
    CRenderer* renderer = CRenderer::Get();
    // The matrix must match the space chosen at spawn: global positions are already in world
    // space, and applying the emitter's matrix would move them twice.
    if (renderer) renderer->SetWorldMatrix(m_isEmittingGlobal ? CMatrix::Identity() : GetWorldMatrix());
    if (CParticleRenderer* particleRenderer = GetRenderer()) {
        CTextureAsset* asset = GetTexture();
        particleRenderer->Render(m_slots, GetShader(), asset ? asset->GetTexture() : nullptr, m_maximumScale);
    }
    return kOk;
}

Result CParticleEmitter::RenderGizmos() {
    DrawMarkerGizmo(*this, CColor(0.0f, 1.0f, 0.0f, 1.0f));
    if (CParticleEmitterShape* shape = GetEmitterShape()) shape->DrawGizmo();
    return CSceneFrame::RenderGizmos();
}

float CParticleEmitter::GetPickDistance3d(const CRay& ray, float bestDistance) {
    return PickMarkerGizmo(*this, ray, bestDistance);
}

}  // namespace brisko
