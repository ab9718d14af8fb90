/*
 * Moves a number or a 3D position towards a chased one under speed and acceleration limits, on top
 * of frame logic shared by the filters. Update cuts the elapsed time into steps and hands each to
 * the derived Step. With auto regulation on, recent movement quantities collected in a
 * CValueHistory first become a weight that scales the effective limits. Each Step is a cascade:
 * the distance gives a wanted speed, the gap to that speed gives an acceleration, and then speed
 * and position advance in that order.
 */
#include "filters/CPhysicalFilter.h"

#include <algorithm>
#include <cmath>

#include "core/PropertyRegistration.h"
#include "filters/CValueHistory.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPhysicalFilter, CBaseClass, false)

void CPhysicalFilter::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalFilter;
    using GB = bool (C::*)() const;
    using SB = void (C::*)(bool);
    using GF = float (C::*)() const;
    using SF = void (C::*)(float);
    RegisterValueProperty<bool, C>(ci, "IsActive", GB(&C::GetIsActive), nullptr, SB(&C::SetIsActive), true);
    // Works as a trigger: writing true or false both run a reset, because Reset ignores its
    // argument.
    RegisterValueProperty<bool, C>(ci, "Reset", GB(&C::GetReset), nullptr, SB(&C::Reset), false)->SetSaved(false);
    // A value below 1 turns slicing off, and Update then makes one Step of the whole elapsed time.
    RegisterValueProperty<int32_t, C>(ci, "TargetFramesPerSecond", &C::GetTargetFramesPerSecond, nullptr,
                                      &C::SetTargetFramesPerSecond, 30);
    RegisterValueProperty<bool, C>(ci, "InitializeAtFirstFrame", GB(&C::GetInitializeAtFirstFrame), nullptr,
                                   SB(&C::SetInitializeAtFirstFrame), true);
    RegisterValueProperty<bool, C>(ci, "UseAutoRegulation", GB(&C::GetUseAutoRegulation), nullptr,
                                   SB(&C::SetUseAutoRegulation), false);
    // AutoRegulate overwrites this with its own result and does not read it, so setting it has no
    // influence on the weight.
    RegisterValueProperty<float, C>(ci, "CurrentMovementQuantity", GF(&C::GetCurrentMovementQuantity), nullptr,
                                    SF(&C::SetCurrentMovementQuantity), 0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "MinMovementQuantity", GF(&C::GetMinMovementQuantity), nullptr,
                                    SF(&C::SetMinMovementQuantity), 0.0f);
    RegisterValueProperty<float, C>(ci, "NeutralMovementQuantity", GF(&C::GetNeutralMovementQuantity), nullptr,
                                    SF(&C::SetNeutralMovementQuantity), 0.5f);
    RegisterValueProperty<float, C>(ci, "MaxMovementQuantity", GF(&C::GetMaxMovementQuantity), nullptr,
                                    SF(&C::SetMaxMovementQuantity), 1.0f);
    RegisterValueProperty<float, C>(ci, "MinAutoRegulationWeight", GF(&C::GetMinAutoRegulationWeight), nullptr,
                                    SF(&C::SetMinAutoRegulationWeight), 0.5f);
    RegisterValueProperty<float, C>(ci, "MaxAutoRegulationWeight", GF(&C::GetMaxAutoRegulationWeight), nullptr,
                                    SF(&C::SetMaxAutoRegulationWeight), 2.0f);
    RegisterPointerProperty<CValueHistory, C>(ci, "MovementQuantityHistory", "CValueHistory", &C::m_history,
                                              &C::GetMovementQuantityHistory, nullptr,
                                              &C::SetMovementQuantityHistory);
}

CPhysicalFilter::CPhysicalFilter() { BRISKO_CONSTRUCT_CLASS(); }
CPhysicalFilter::~CPhysicalFilter() { m_history.Reset(); }

// The cast is unchecked, so m_history must hold a CValueHistory or nothing.
CValueHistory* CPhysicalFilter::GetMovementQuantityHistory() const {
    return static_cast<CValueHistory*>(m_history.Get());
}
void CPhysicalFilter::SetMovementQuantityHistory(CValueHistory* history) { m_history.Set(history); }

void CPhysicalFilter::Reset(bool) {
    // With InitializeAtFirstFrame on, the next chased value is adopted as the output; with it off,
    // the filter starts from the cleared state and travels to the target.
    m_initialized = !m_initializeAtFirstFrame;
    if (CValueHistory* h = GetMovementQuantityHistory()) {
        h->SetCurrentValue(0.0f);
        // The ring is filled later, by the history's next update or query, with whatever its
        // current value is by then. A query straight after the reset therefore sees the zero set
        // above, while AutoRegulate stores a fresh quantity first.
        h->RequestRefill();
    }
    OnReset();
}

// Resets even when the value stays the same, so writing this property in mid-motion drops
// position, speed and target.
void CPhysicalFilter::SetInitializeAtFirstFrame(bool v) {
    m_initializeAtFirstFrame = v;
    Reset();
}

void CPhysicalFilter::SetUseAutoRegulation(bool v) {
    m_useAutoRegulation = v;
    Reset();
}

// Tests and sets in one call: it answers true once after a reset that left the filter
// uninitialized, then false until the next such reset. The chased-value setters use it to decide
// between jumping and chasing.
bool CPhysicalFilter::TakeFirstSample() {
    if (m_initialized) return false;
    m_initialized = true;
    return true;
}

void CPhysicalFilter::Update(float e) {
    if (!m_isActive) {
        PassThrough(e);
        return;
    }
    // Runs before the steps so that they already use the limits scaled for this frame.
    if (m_useAutoRegulation) AutoRegulate(e);
    // The negated comparison also catches NaN, which would pass a plain e <= 0 test.
    if (!(e > 0.0f) || !std::isfinite(e)) return;
    if (m_targetFramesPerSecond < 1) {
        Step(e);
        return;
    }
    // Whole steps and the remainder counted in integers (adding h to a float time stalls once h
    // is below its precision); more steps than the cap become fewer, longer ones.
    const float h = 1.0f / static_cast<float>(m_targetFramesPerSecond);
    // With a target of 30 and e = 0.05 the ratio is 1.5: one whole step of 1/30 and a rest of
    // about 0.0167, so Step runs twice.
    const double ratio = static_cast<double>(e) / static_cast<double>(h);
    // The bound is applied before the cast, since converting a double too large for int64_t is
    // undefined. A ratio of cap + 1 or more becomes exactly cap + 1, which is enough to enter the
    // branch for too many steps.
    const int64_t whole = ratio < kMaxStepsPerUpdate + 1.0 ? static_cast<int64_t>(ratio) : kMaxStepsPerUpdate + 1;
    const float rest = static_cast<float>(static_cast<double>(e) - static_cast<double>(whole) * h);
    const int64_t count = whole + (rest > 0.0f ? 1 : 0);
    if (count > kMaxStepsPerUpdate) {
        // The total time is preserved: the equal steps still add up to e, each being longer than
        // h.
        const float step = e / static_cast<float>(kMaxStepsPerUpdate);
        for (int32_t i = 0; i < kMaxStepsPerUpdate; ++i) Step(step);
        return;
    }
    for (int64_t i = 0; i < whole; ++i) Step(h);
    if (rest > 0.0f) Step(rest);
}

// Maps a movement quantity to a weight along two straight lines that meet at weight 1 on the
// neutral quantity. With the defaults 0, 0.5, 1 and weights 0.5 and 2, m = 0.75 is halfway up and
// gives 1.5, while m = 0.25 is halfway down and gives 0.75. Quantities outside the bounds get the
// weight of the nearer end.
float CPhysicalFilter::RegulationWeight(float m) const {
    const float n = m_neutralMovementQuantity;
    // Taking the minimum and maximum with n keeps the bounds ordered around it even if the
    // properties are not, as std::clamp requires.
    const float lo = std::min(m_minMovementQuantity, n);
    const float hi = std::max(m_maxMovementQuantity, n);
    if (m > n) {
        // A neutral quantity on the upper bound leaves no scale: that end's weight.
        if (hi == n) return m_maxAutoRegulationWeight;
        const float f = (std::clamp(m, n, hi) - n) / (hi - n);
        return 1.0f + (m_maxAutoRegulationWeight - 1.0f) * f;
    }
    // Avoids dividing by zero when the neutral quantity sits on the lower bound.
    if (lo == n) return m_minAutoRegulationWeight;
    const float f = (std::clamp(m, lo, n) - lo) / (n - lo);
    return m_minAutoRegulationWeight + (1.0f - m_minAutoRegulationWeight) * f;
}

// Stores the current quantity, sums the samples over the history's duration and divides by that
// duration, so the result is an amount per second and not a mean. With a duration of 5 and a
// period of 0.1, a steady 0.05 is summed about 51 times and gives roughly 0.5, which the default
// neutral quantity turns into a weight near 1.
void CPhysicalFilter::AutoRegulate(float e) {
    CValueHistory* history = GetMovementQuantityHistory();
    if (e == 0.0f || !history) return;
    history->SetCurrentValue(GetMovementQuantity());
    history->Update(e);
    const float d = history->GetHistoryDuration(), p = history->GetDurationBetweenSamples();
    float sum = 0.0f;
    // A period of zero would never advance t; the sum then stays 0 and the quantity is 0.
    if (p > 0.0f) {
        // Ages d, d - p, ... down to 0; at most one pass over the ring.
        const int64_t limit = static_cast<int64_t>(history->GetSampleCount()) + 2;
        float t = 0.0f;
        for (int64_t i = 0; d >= t && i < limit; ++i) {
            sum += history->GetValueAt(d - t);
            t += p;
        }
    }
    // The floor keeps a zero duration from dividing by zero.
    const float m = sum / std::max(d, 0.001f);
    m_currentMovementQuantity = m;
    ApplyRegulationWeight(RegulationWeight(m));
}

// ---- Position filter

BRISKO_IMPLEMENT_CLASS(CPhysicalPositionFilter, CPhysicalFilter, false)

void CPhysicalPositionFilter::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalPositionFilter;
    using GV = const CVector3& (C::*)() const;
    using SV = void (C::*)(const CVector3&);
    using GF = float (C::*)() const;
    using SF = void (C::*)(float);
    const CVector3 zero(0, 0, 0);
    RegisterValueProperty<CVector3, C>(ci, "Position", GV(&C::GetPosition), nullptr, SV(&C::SetPosition), zero)
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "Speed", GV(&C::GetSpeed), nullptr, SV(&C::SetSpeed), zero)->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "Acceleration", GV(&C::GetAcceleration), nullptr, SV(&C::SetAcceleration),
                                       zero)
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "ChasedPosition", GV(&C::GetChasedPosition), nullptr,
                                       SV(&C::SetChasedPosition), zero)
        ->SetSaved(false);
    RegisterValueProperty<CVector3, C>(ci, "ChasedSpeed", GV(&C::GetChasedSpeed), nullptr, SV(&C::SetChasedSpeed),
                                       zero)
        ->SetSaved(false);
    // The ranges start at 0 for the two offsets as well; Step raises them to 0.01 before it
    // divides by them.
    const struct {
        const char* name;
        GF get;
        SF set;
    } limits[] = {
        {"SpeedLimit", &C::GetSpeedLimit, &C::SetSpeedLimit},
        {"SpeedLimitPositionOffset", &C::GetSpeedLimitPositionOffset, &C::SetSpeedLimitPositionOffset},
        {"AccelerationLimit", &C::GetAccelerationLimit, &C::SetAccelerationLimit},
        {"AccelerationLimitSpeedOffset", &C::GetAccelerationLimitSpeedOffset, &C::SetAccelerationLimitSpeedOffset},
    };
    for (const auto& l : limits)
        RegisterValueProperty<float, C>(ci, l.name, l.get, nullptr, l.set, 1.0f)->SetRange(0.0f, 10.0f, 0.1f);
    RegisterValueProperty<float, C>(ci, "DragCoefficient", GF(&C::GetDragCoefficient), nullptr,
                                    SF(&C::SetDragCoefficient), 0.0f)
        ->SetRange(0.0f, 10.0f, 0.1f);
}

// The first target after an initializing reset becomes the position itself, so the filter does not
// sweep in from the origin.
void CPhysicalPositionFilter::SetChasedPosition(const CVector3& v) {
    if (TakeFirstSample()) {
        m_position = v;
        m_previousChasedPosition = v;
    } else {
        // Must read the old target before it is overwritten below.
        m_previousChasedPosition = m_chasedPosition;
    }
    m_chasedPosition = v;
}

// The target is cleared along with the position, so the filter rests at the origin until a new
// target arrives.
void CPhysicalPositionFilter::OnReset() {
    m_position = m_speed = m_acceleration = m_chasedPosition = m_previousChasedPosition = CVector3(0, 0, 0);
    m_effectiveSpeedLimit = m_speedLimit;
}

// Scales from the base limits, not from the effective ones, so weights of successive frames do not
// multiply up.
void CPhysicalPositionFilter::ApplyRegulationWeight(float w) {
    m_effectiveSpeedLimit = m_speedLimit * w;
    m_effectiveAccelerationLimit = m_accelerationLimit * w;
}

// With all limits and offsets at 1 and no drag, a target 0.5 away from a body at rest gives a
// wanted speed of 0.5 and an acceleration of 0.5. For h = 0.1 the speed becomes 0.05 and the
// position moves by 0.005, because it already uses the new speed.
void CPhysicalPositionFilter::Step(float h) {
    const CVector3 d = m_chasedPosition - m_position;
    const float r = d.Length();
    // A zero distance has no direction, so it is handled apart to avoid dividing by zero.
    m_chasedSpeed = r > 0.0f ? d * (1.0f / r) *
                                   (std::min(r / std::max(m_speedLimitPositionOffset, 0.01f), 1.0f) *
                                    m_effectiveSpeedLimit)
                             : CVector3(0, 0, 0);
    const CVector3 e = m_chasedSpeed - m_speed;
    const float s = e.Length();
    m_acceleration = s > 0.0f ? e * (1.0f / s) *
                                    (std::min(s / std::max(m_accelerationLimitSpeedOffset, 0.01f), 1.0f) *
                                     m_effectiveAccelerationLimit)
                              : CVector3(0, 0, 0);
    // Without the floor, a large product would reverse the motion: a coefficient of 10 with h =
    // 0.2 gives a factor of -1, which becomes 0.
    m_speed *= std::max(1.0f - m_dragCoefficient * h, 0.0f);
    const CVector3 dv = m_acceleration * h;
    // A change longer than the gap would overshoot and oscillate, so the speed lands on the wanted
    // one. Squared lengths give the same answer without square roots.
    if (dv.LengthSquared() > e.LengthSquared()) m_speed = m_chasedSpeed;
    else m_speed += dv;
    const CVector3 dp = m_speed * h;
    // Lands on the target when the move is longer than the remaining distance, whatever its
    // direction. A body already on the target with speed left over therefore stays there.
    if (dp.LengthSquared() > d.LengthSquared()) m_position = m_chasedPosition;
    else m_position += dp;
}

// ---- Value filter

BRISKO_IMPLEMENT_CLASS(CPhysicalValueFilter, CPhysicalFilter, false)

void CPhysicalValueFilter::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalValueFilter;
    using GF = float (C::*)() const;
    using SF = void (C::*)(float);
    // Motion state and target are marked as not saved; the limits, offsets and drag are saved.
    const struct {
        const char* name;
        GF get;
        SF set;
        float def, lo, hi, step;
        bool saved;
    } props[] = {
        {"Value", &C::GetValue, &C::SetValue, 0.0f, -1.0f, 1.0f, 0.01f, false},
        {"Speed", &C::GetSpeed, &C::SetSpeed, 0.0f, -1.0f, 1.0f, 0.01f, false},
        {"Acceleration", &C::GetAcceleration, &C::SetAcceleration, 0.0f, -1.0f, 1.0f, 0.01f, false},
        {"ChasedValue", &C::GetChasedValue, &C::SetChasedValue, 0.0f, -1.0f, 1.0f, 0.01f, false},
        {"ChasedSpeed", &C::GetChasedSpeed, &C::SetChasedSpeed, 0.0f, -1.0f, 1.0f, 0.01f, false},
        {"SpeedLimit", &C::GetSpeedLimit, &C::SetSpeedLimit, 1.0f, 0.0f, 1.0f, 0.01f, true},
        {"SpeedLimitValueOffset", &C::GetSpeedLimitValueOffset, &C::SetSpeedLimitValueOffset, 1.0f, 0.0f, 1.0f, 0.01f,
         true},
        {"AccelerationLimit", &C::GetAccelerationLimit, &C::SetAccelerationLimit, 1.0f, 0.0f, 1.0f, 0.01f, true},
        {"AccelerationLimitSpeedOffset", &C::GetAccelerationLimitSpeedOffset, &C::SetAccelerationLimitSpeedOffset,
         1.0f, 0.0f, 1.0f, 0.01f, true},
        {"DragCoefficient", &C::GetDragCoefficient, &C::SetDragCoefficient, 0.0f, 0.0f, 10.0f, 0.1f, true},
    };
    for (const auto& p : props) {
        CPropertyInfo* info = RegisterValueProperty<float, C>(ci, p.name, p.get, nullptr, p.set, p.def);
        info->SetRange(p.lo, p.hi, p.step);
        info->SetSaved(p.saved);
    }
}

void CPhysicalValueFilter::SetChasedValue(float v) {
    if (TakeFirstSample()) {
        m_value = v;
        m_previousChasedValue = v;
    } else {
        // Shifts the target on each call, so GetMovementQuantity compares the last two calls and
        // not two frames.
        m_previousChasedValue = m_chasedValue;
    }
    m_chasedValue = v;
}

void CPhysicalValueFilter::OnReset() {
    m_value = m_speed = m_acceleration = m_chasedValue = m_previousChasedValue = 0.0f;
    m_effectiveSpeedLimit = m_speedLimit;
}

// Measures how far the target jumped, not how far the output moved, and is not divided by time. It
// is 0 after an adopted first sample.
float CPhysicalValueFilter::GetMovementQuantity() { return std::fabs(m_chasedValue - m_previousChasedValue); }

void CPhysicalValueFilter::ApplyRegulationWeight(float w) {
    m_effectiveSpeedLimit = m_speedLimit * w;
    m_effectiveAccelerationLimit = m_accelerationLimit * w;
}

namespace {
// Whether a / b lies in [0, 1]; a zero b (an infinite or undefined quotient) does not.
bool QuotientInUnit(float a, float b) {
    // With the remaining gap as a and the planned move as b, a result in the unit range means the
    // move points the right way and reaches the goal. A gap of 0.2 and a move of 0.5 give 0.4, so
    // the caller lands on the goal; a move of -0.5 gives -0.4 and is simply added.
    const float q = a / b;
    return q >= 0.0f && q <= 1.0f;
}
}  // namespace

// The scalar form of the position filter's step: clamping to -1..1 keeps the sign, which replaces
// the direction vector and needs no case for a zero distance.
void CPhysicalValueFilter::Step(float h) {
    const float d = m_chasedValue - m_value;
    m_chasedSpeed = std::clamp(d / std::max(m_speedLimitValueOffset, 0.01f), -1.0f, 1.0f) * m_effectiveSpeedLimit;
    const float e = m_chasedSpeed - m_speed;
    m_acceleration =
        std::clamp(e / std::max(m_accelerationLimitSpeedOffset, 0.01f), -1.0f, 1.0f) * m_effectiveAccelerationLimit;
    m_speed *= std::max(1.0f - m_dragCoefficient * h, 0.0f);
    const float dv = m_acceleration * h;
    if (QuotientInUnit(e, dv)) m_speed = m_chasedSpeed;
    else m_speed += dv;
    const float dx = m_speed * h;
    // Unlike the position filter, a move away from the target is not pulled onto it, however long
    // it is.
    if (QuotientInUnit(d, dx)) m_value = m_chasedValue;
    else m_value += dx;
}

}  // namespace brisko
