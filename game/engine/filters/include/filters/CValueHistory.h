#pragma once
// A fixed-length history of one float fed once per frame: sampled at a fixed period into a
// ring covering a chosen duration, queried by age without interpolation.
#include <cstdint>
#include <vector>

#include "core/ClassMacros.h"

namespace brisko {

class CValueHistory : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CValueHistory, CBaseClass)
public:
    // Largest ring accepted; longer histories are refused.
    static constexpr int32_t kMaxSamples = 1 << 20;

    CValueHistory();
    ~CValueHistory() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Feeds CurrentValue for the elapsed seconds, then refreshes HistoryValue.
    virtual void Update(float elapsed);
    // The sample that was current `age` seconds ago; CurrentValue while there is no ring.
    float GetValueAt(float age);

    float GetHistoryDuration() const { return m_historyDuration; }
    void SetHistoryDuration(float v);
    float GetDurationBetweenSamples() const { return m_durationBetweenSamples; }
    void SetDurationBetweenSamples(float v);
    float GetCurrentValue() const { return m_currentValue; }
    void SetCurrentValue(float v) { m_currentValue = v; }
    float GetHistoryTime() const { return m_historyTime; }
    void SetHistoryTime(float v);
    float GetHistoryValue() const { return m_historyValue; }

    // The next update or query first fills every slot with CurrentValue.
    void RequestRefill() { m_refillPending = true; }
    int32_t GetSampleCount() const { return m_sampleCount; }
    bool HasRing() const { return !m_ring.empty(); }

    // Whether a duration and a period give a ring this class accepts.
    static bool AcceptsDurations(float duration, float period);

private:
    void InitHistoryDuration(float v);
    void InitDurationBetweenSamples(float v);
    bool AcceptOrWarn(float duration, float period, const char* property);
    void Reallocate();
    void RefillIfPending();

    float m_historyDuration = 5.0f;
    float m_durationBetweenSamples = 0.1f;
    float m_currentValue = 0.0f;
    float m_historyTime = 1.0f;
    float m_historyValue = 0.0f;
    std::vector<float> m_ring;
    int32_t m_writeIndex = 0;
    int32_t m_sampleCount = 0;
    float m_sampleClock = 0.0f;
    bool m_refillPending = true;
};

}  // namespace brisko
