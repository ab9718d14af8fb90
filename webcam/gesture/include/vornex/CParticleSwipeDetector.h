#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "osutils/CPointf.h"
#include "vornex/VornexExport.h"

// Finds horizontal swipes in the recent path of one point (a hand): a ring of the last 30
// samples, looked at over the last second.
class VORNEX_API CParticleSwipeDetector {
public:
    enum SwipeType : int32_t { None = 0, TowardsSmallerX = -1, TowardsLargerX = 1 };

    static constexpr int kRingSize = 30;
    static constexpr float kEmpty = -9999.0f;
    static constexpr int32_t kEmptyTime = -9999;

    CParticleSwipeDetector();
    ~CParticleSwipeDetector();
    // Copies own their arrays: two detectors never share history.
    CParticleSwipeDetector(const CParticleSwipeDetector& other);
    CParticleSwipeDetector& operator=(const CParticleSwipeDetector& other);

    // Allocates (again) and empties the history.
    void Init();
    int32_t CheckSwipe(CPointf position, float extra, int32_t timeStamp);
    void ClearSwipeHistory();
    int32_t GetLastSwipeStatus() const;
    bool IsSwipeCooldownFinished(int32_t now) const;
    bool IsOppositeSwipeCooldownFinished(int32_t now) const;
    bool IsValidSample(int32_t slot) const;
    std::vector<CPointf> GetPositionHistoryList() const;
    bool IsInitialized() const { return m_positions != nullptr; }

private:
    int32_t NewestTime() const;

    std::unique_ptr<CPointf[]> m_positions;
    int32_t m_sampleCount = 0;
    std::unique_ptr<float[]> m_xSteps;
    std::unique_ptr<float[]> m_extra;
    int32_t m_lastDirection = 0;
    int32_t m_lastSwipeTime = kEmptyTime;
    int32_t m_lastStatus = 0;
    std::unique_ptr<int32_t[]> m_times;

    static ILoggerPointer s_logger;
};
