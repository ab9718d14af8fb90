#pragma once
#include "vornex/CGestureDetectorBase.h"

// Both arms stretched out sideways; reports the mean elevation in degrees, negative when the
// left hand is lower.
class VORNEX_API CWingsDetector : public CGestureDetectorBase {
public:
    CWingsDetector();
    ~CWingsDetector() override;
    CWingsDetector& operator=(const CWingsDetector& other) = default;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;
    float GetElbowLimit() const { return m_elbowsMaxAngle; }
    float GetShoulderPalmLimit() const { return m_shoulderPalmMaxAngleDiff; }
    float GetWingsLimit() const { return m_wingsMaxVerticalAngleInDegrees; }

private:
    float m_elbowsMaxAngle = 0.0f;
    float m_shoulderPalmMaxAngleDiff = 0.0f;
    float m_wingsMaxVerticalAngleInDegrees = 0.0f;
    static ILoggerPointer s_logger;
};
