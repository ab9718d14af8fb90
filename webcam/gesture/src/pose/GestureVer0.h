#pragma once
#include "pose/Gesture.h"
#include "pose/SkeletonsContainer.h"

// A pose of the older format: a stored 2D skeleton compared by the shoulder-to-palm
// direction and the straightness of the arm, optionally with a head motion.
class GestureVer0 : public Gesture {
public:
    explicit GestureVer0(float maxAngleCos);
    int32_t Compare(const VYR3D_Joint_s* joints, float* score) override;
    int32_t CompareOneSide(const VYR3D_Joint_s* joints, int32_t side, float* score) override;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;

    // Stored skeleton: points shoulder, elbow, palm; limit in degrees.
    bool isArmStraight(const PoseRecord& skeleton, int shoulder, int elbow, int palm, float limitDegrees) const;
    // Observed skeleton: joints shoulder, elbow, hand, from the unscaled image words.
    bool isArmStraight(const VYR3D_Joint_s* joints, int shoulder, int elbow, int hand, float limitDegrees) const;

    int32_t m_motionDirection = 0;
    float m_maxAngleCos;
    PoseRecord m_skeleton;

private:
    static ILoggerPointer s_logger;
};

namespace vornex {
// Motion word to code ignoring letter case; -1 for an unknown word.
int32_t MotionFromWord(const char* word);
}
