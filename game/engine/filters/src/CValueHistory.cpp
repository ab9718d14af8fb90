/*
 * Keeps the recent past of a float in a ring of equally spaced samples and answers what the value
 * was a given age ago. The two durations are checked as a pair and fix the ring size; Initialize
 * and the Set methods build the ring, while the Init methods only store. Update moves the sample
 * clock, writes the current value for the periods passed and then refreshes the history value.
 * While there is no ring, reads answer the current value.
 */
#include "filters/CValueHistory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CValueHistory, CBaseClass, false)

void CValueHistory::RegisterProperties(CClassInfo* ci) {
    using C = CValueHistory;
    using G = float (C::*)() const;
    using S = void (C::*)(float);
    RegisterValueProperty<float, C>(ci, "HistoryDuration", G(&C::GetHistoryDuration), S(&C::InitHistoryDuration),
                                    S(&C::SetHistoryDuration), 5.0f);
    RegisterValueProperty<float, C>(ci, "DurationBetweenSamples", G(&C::GetDurationBetweenSamples),
                                    S(&C::InitDurationBetweenSamples), S(&C::SetDurationBetweenSamples), 0.1f);
    RegisterValueProperty<float, C>(ci, "CurrentValue", G(&C::GetCurrentValue), nullptr, S(&C::SetCurrentValue), 0.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "HistoryTime", G(&C::GetHistoryTime), nullptr, S(&C::SetHistoryTime), 1.0f)
        ->SetSaved(false);
    RegisterValueProperty<float, C>(ci, "HistoryValue", G(&C::GetHistoryValue), nullptr, nullptr, 0.0f)
        ->SetSaved(false);
}

CValueHistory::CValueHistory() { BRISKO_CONSTRUCT_CLASS(); }
CValueHistory::~CValueHistory() = default;

bool CValueHistory::AcceptsDurations(float duration, float period) {
    if (!std::isfinite(duration) || !std::isfinite(period) || duration < 0.0f || !(period > 0.0f)) return false;
    // In double: the float quotient can overflow an integer.
    const double slots = std::floor(static_cast<double>(duration / period)) + 1.0;
    // A duration of 0 is allowed and needs one slot; 5 s at 0.1 s needs 50 + 1 = 51. A period so
    // small that the float quotient becomes infinite fails the finite test.
    return std::isfinite(slots) && slots <= kMaxSamples;
}

bool CValueHistory::AcceptOrWarn(float duration, float period, const char* property) {
    if (AcceptsDurations(duration, period)) return true;
    const std::string who = !GetName().empty() ? GetName() : !GetId().empty() ? GetId() : GetClassName();
    Warn(("Value history " + who + ": " + property + " refused (HistoryDuration " + std::to_string(duration) +
          ", DurationBetweenSamples " + std::to_string(period) + ")")
             .c_str());
    return false;
}

// Each duration is checked against the present value of the other, so when both change, the order
// of the calls decides which pairs are tested.
void CValueHistory::InitHistoryDuration(float v) {
    if (AcceptOrWarn(v, m_durationBetweenSamples, "HistoryDuration")) m_historyDuration = v;
}

void CValueHistory::InitDurationBetweenSamples(float v) {
    if (AcceptOrWarn(m_historyDuration, v, "DurationBetweenSamples")) m_durationBetweenSamples = v;
}

void CValueHistory::SetHistoryDuration(float v) {
    if (!AcceptOrWarn(v, m_durationBetweenSamples, "HistoryDuration")) return;
    m_historyDuration = v;
    // A shorter history pulls the read age back inside it: 4 becomes 2 when the duration drops to
    // 2.
    m_historyTime = std::clamp(m_historyTime, 0.0f, v);
    Reallocate();
}

void CValueHistory::SetDurationBetweenSamples(float v) {
    if (!AcceptOrWarn(m_historyDuration, v, "DurationBetweenSamples")) return;
    m_durationBetweenSamples = v;
    Reallocate();
}

void CValueHistory::SetHistoryTime(float v) {
    // A value that is no number counts as 0.
    m_historyTime = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, m_historyDuration);
}

void CValueHistory::Reallocate() {
    // Relies on an accepted pair, which bounds the cast. The quotient is cut, so one just below 60
    // gives 59 + 1 = 60 slots.
    m_sampleCount = static_cast<int32_t>(m_historyDuration / m_durationBetweenSamples) + 1;
    m_ring.assign(static_cast<size_t>(m_sampleCount), 0.0f);
    m_writeIndex = 0;
    m_sampleClock = 0.0f;
}

Result CValueHistory::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    Reallocate();
    return kOk;
}

Result CValueHistory::Uninitialize() {
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_sampleCount = 0;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

void CValueHistory::RefillIfPending() {
    // Without a ring the request stays pending until a later call finds one.
    if (!m_refillPending || m_ring.empty()) return;
    std::fill(m_ring.begin(), m_ring.end(), m_currentValue);
    m_refillPending = false;
}

void CValueHistory::Update(float elapsed) {
    if (m_ring.empty()) {
        m_historyValue = m_currentValue;
        return;
    }
    RefillIfPending();
    if (std::isfinite(elapsed)) m_sampleClock += elapsed;
    const float period = m_durationBetweenSamples;
    if (m_sampleClock >= period) {
        // Periods passed, counted at once; more than one ring's worth only rewrites the ring.
        const double periods = std::floor(static_cast<double>(m_sampleClock) / period);
        if (periods <= m_sampleCount) {
            int32_t writes = 0;
            // The bound on writes ends the loop even if rounding keeps the clock at or above the
            // period. A clock of 0.25 with period 0.1 writes two slots and leaves 0.05.
            while (m_sampleClock >= period && writes < m_sampleCount) {
                m_sampleClock -= period;
                m_ring[static_cast<size_t>(m_writeIndex)] = m_currentValue;
                m_writeIndex = (m_writeIndex + 1) % m_sampleCount;
                ++writes;
            }
        } else {
            // All slots become equal, so the write index can stay where it is.
            std::fill(m_ring.begin(), m_ring.end(), m_currentValue);
        }
        if (m_sampleClock >= period || m_sampleClock < 0.0f) m_sampleClock = std::fmod(m_sampleClock, period);
        if (m_sampleClock < 0.0f) m_sampleClock = 0.0f;
    }
    m_historyValue = GetValueAt(m_historyTime);
}

float CValueHistory::GetValueAt(float age) {
    if (m_ring.empty()) return m_currentValue;
    RefillIfPending();
    // Counts periods back from the newest sample: with 0.05 on the clock and a period of 0.1, age
    // 0.2 gives floor(-1.5) = -2.
    const double k = std::floor((static_cast<double>(m_sampleClock) - age) / m_durationBetweenSamples);
    if (!std::isfinite(k)) return m_ring[static_cast<size_t>((m_writeIndex + m_sampleCount - 1) % m_sampleCount)];
    // The remainder of (write index - 1 + k) by the count, folded into the ring.
    const int64_t n = m_sampleCount;
    // Reducing in double first keeps the cast in range for huge ages. The remainder has the sign
    // of k, hence the fold of a negative index below.
    const int64_t kMod = static_cast<int64_t>(std::fmod(k, static_cast<double>(n)));
    int64_t i = (m_writeIndex - 1 + kMod) % n;
    if (i < 0) i += n;
    return m_ring[static_cast<size_t>(i)];
}

}  // namespace brisko
