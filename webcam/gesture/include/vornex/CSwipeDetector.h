/*
 * Declares a detector that looks for swipes of one joint in one direction and holds its own
 * CParticleSwipeDetector by value, so two swipe detectors do not share a position history.
 */
#pragma once
#include "vornex/CGestureDetectorBase.h"
#include "vornex/CParticleSwipeDetector.h"

// A horizontal swipe of one hand in one direction.
class VORNEX_API CSwipeDetector : public CGestureDetectorBase {
public:
    CSwipeDetector();
    ~CSwipeDetector() override;
    CSwipeDetector& operator=(const CSwipeDetector& other);

    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;

    VYR3D_JointType_e GetTargetJoint() const { return m_targetJoint; }
    int32_t GetTargetDirection() const { return m_targetDirection; }
    const CParticleSwipeDetector& GetParticleDetector() const { return m_particle; }

private:
    // JointCount and direction 0 mark a detector that has not yet been given a joint or a
    // direction.
    VYR3D_JointType_e m_targetJoint = JointCount;
    int32_t m_targetDirection = 0;
    CParticleSwipeDetector m_particle;
    static ILoggerPointer s_logger;
};
