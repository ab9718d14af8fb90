#pragma once
#include <vector>

#include "vornex/CGestureDetectorBase.h"

// A chain of up to five gestures (by id) that must follow one another within a duration.
class VORNEX_API CSequenceGestureDetector : public CGestureDetectorBase {
public:
    static constexpr int kMaxSteps = 5;

    CSequenceGestureDetector();
    ~CSequenceGestureDetector() override;
    CSequenceGestureDetector& operator=(const CSequenceGestureDetector& other) = default;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    // Never reports: sequences are built from other detectors' records.
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;
    // Advances the chains with one frame's records; at most one sequence record.
    virtual _SBaseGesture* Detect(std::vector<_SBaseGesture*> gestures, uint32_t currentTime);
    int32_t GetDurationMiliSeconds() const { return m_duration; }
    int32_t GetStepCount() const { return m_count; }
    int32_t GetStepId(int i) const { return m_ids[i]; }

protected:
    VORNEX_RESULT ParseSequence(const char* gestureIdsStr);
    _SBaseGesture* Detect(const _SBaseGesture* subGesture, uint32_t currentTime);

private:
    int32_t m_count = 0;
    int32_t m_ids[kMaxSteps] = {};
    int32_t m_duration = 0;
    uint32_t m_stepTimes[kMaxSteps] = {};
    static ILoggerPointer s_logger;
};
