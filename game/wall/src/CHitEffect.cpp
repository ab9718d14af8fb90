/*
 * Runs timed hit effects: CHitEffect shows its linked object on Start, and Update turns elapsed
 * time into a progress from 0 to 1 that goes to the linked shader effect. CHitEffectManager holds
 * nine of them by index and drives them from its own Update. An effect does not hide itself at the
 * end; the manager sees a progress of exactly 1 and calls Stop one update later. Initialize ties
 * the links to object ids and sets the rotation counters, so it comes before play.
 */
#include "wall/CHitEffect.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHitEffect, CBaseClass, false)

void CHitEffect::RegisterProperties(CClassInfo* ci) {
    using C = CHitEffect;
    BRISKO_WALL_REGISTER_VALUE(float, EffectDuration, 0.9f);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, FreeObject);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, ShaderEffect);
}

CHitEffect::~CHitEffect() {
    m_FreeObject.Reset();
    m_ShaderEffect.Reset();
}

void CHitEffect::Start() {
    // Progress must be cleared along with the time, because the manager stops any effect whose
    // progress is still 1 from an earlier run.
    m_progress = 0.0f;
    m_elapsedTime = 0.0f;
    m_isPlaying = true;
    if (CFreeObject* object = GetFreeObject()) object->SetHidden(false);
}

void CHitEffect::Stop() {
    m_isPlaying = false;
    if (CFreeObject* object = GetFreeObject()) object->SetHidden(true);
}

void CHitEffect::Update(float dt) {
    if (!m_isPlaying) return;
    m_elapsedTime += dt;
    m_progress = m_elapsedTime / m_EffectDuration;
    // The negated test also catches NaN, such as 0/0 from a zero duration and a zero step, so a
    // finished effect lands on exactly 1, the value the manager compares with. With a duration of
    // 0.9, two steps of 0.5 give 0.56 and then 1.11, which becomes 1.
    if (!(m_progress < 1.0f)) m_progress = 1.0f;
    // The parameter cache sends only a new or changed value; an effect without "Lerper" is skipped.
    if (CShaderEffect* effect = GetShaderEffect()) effect->SetFloatByName("Lerper", m_progress);
}

BRISKO_IMPLEMENT_CLASS(CHitEffectManager, CBaseClass, false)

namespace {
struct EffectSlot {
    const char* property;
    const char* id;
};
// Initialize finds the properties by these strings, so they must match the names registered below.
constexpr EffectSlot kSlots[CHitEffectManager::kEffectCount] = {
    {"HitEffectFront", "ID_HIT_EFFECT_FRONT"},       {"HitEffectLeft", "ID_HIT_EFFECT_LEFT"},
    {"HitEffectRight", "ID_HIT_EFFECT_RIGHT"},       {"HitEffectBumper", "ID_HIT_EFFECT_BUMPER"},
    {"HitEffectBumper2", "ID_HIT_EFFECT_BUMPER_2"},  {"HitEffectBumper3", "ID_HIT_EFFECT_BUMPER_3"},
    {"HitEffectPickup", "ID_HIT_EFFECT_PICKUP"},     {"HitEffectPickup2", "ID_HIT_EFFECT_PICKUP_2"},
    {"HitEffectPickup3", "ID_HIT_EFFECT_PICKUP_3"},
};
}  // namespace

void CHitEffectManager::RegisterProperties(CClassInfo* ci) {
    using C = CHitEffectManager;
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectFront);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectLeft);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectRight);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectBumper);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectBumper2);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectBumper3);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectPickup);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectPickup2);
    BRISKO_WALL_REGISTER_LINK(CHitEffect, HitEffectPickup3);
}

CHitEffectManager::~CHitEffectManager() {
    for (CObjectRef* ref : {&m_HitEffectFront, &m_HitEffectLeft, &m_HitEffectRight, &m_HitEffectBumper,
                            &m_HitEffectBumper2, &m_HitEffectBumper3, &m_HitEffectPickup, &m_HitEffectPickup2,
                            &m_HitEffectPickup3})
        ref->Reset();
}

Result CHitEffectManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const EffectSlot& slot : kSlots) ids.GetEntry(slot.id)->AddReference(this, FindProperty(slot.property));
    m_nextBumperEffectIndex = kFirstBumper;
    m_nextPickupEffectIndex = kFirstPickup;
    return kOk;
}

// Keep this order in line with kSlots: the manager's loops reach effects only through these
// indexes. Any other index gives null, which PlayEffect ignores.
CHitEffect* CHitEffectManager::GetEffect(int32_t index) const {
    switch (index) {
        case 0: return GetHitEffectFront();
        case 1: return GetHitEffectLeft();
        case 2: return GetHitEffectRight();
        case 3: return GetHitEffectBumper();
        case 4: return GetHitEffectBumper2();
        case 5: return GetHitEffectBumper3();
        case 6: return GetHitEffectPickup();
        case 7: return GetHitEffectPickup2();
        case 8: return GetHitEffectPickup3();
        default: return nullptr;
    }
}

void CHitEffectManager::PlayEffect(int32_t index) {
    if (CHitEffect* effect = GetEffect(index)) effect->Start();
}

void CHitEffectManager::StopAllEffects() {
    for (int32_t i = 0; i < kEffectCount; ++i)
        if (CHitEffect* effect = GetEffect(i)) effect->Stop();
}

// Hands out the current index and moves the counter on, wrapping from kEffectCount - 1 back to
// kFirstPickup. A counter outside the pickup range is returned unchanged and does not advance.
int32_t CHitEffectManager::NextPickupEffect() {
    int32_t index = m_nextPickupEffectIndex;
    if (index >= kFirstPickup && index < kEffectCount)
        m_nextPickupEffectIndex = index + 1 < kEffectCount ? index + 1 : kFirstPickup;
    return index;
}

void CHitEffectManager::Update(float dt) {
    for (int32_t i = 0; i < kEffectCount; ++i) {
        CHitEffect* effect = GetEffect(i);
        if (!effect) continue;
        // Testing before updating leaves the final progress of 1 in place for one update before
        // the object is hidden.
        if (effect->GetProgress() == 1.0f) effect->Stop();
        else effect->Update(dt);
    }
}

}  // namespace brisko
