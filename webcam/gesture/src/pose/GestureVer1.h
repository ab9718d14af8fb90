#pragma once
#include "pose/Gesture.h"

// A pose given by the expected directions of the upper arm and forearm of each arm.
class GestureVer1 : public Gesture {
public:
    struct Limb {
        float angle;      // degrees, 0 towards growing image x, 90 towards the top
        float tolerance;  // degrees
    };
    enum { kRightHand = 0, kLeftHand = 1, kUpperArm = 0, kForearm = 1 };

    GestureVer1();
    int32_t CompareOneSide(const VYR3D_Joint_s* joints, int32_t side, float* score) override;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    void ReadHandFromXml(const xmlTag_type* tag, int hand);
    void ReadLimbFromXml(const xmlTag_type* tag, int hand, int limb);

    Limb m_limbs[2][2] = {{{0.0f, 30.0f}, {0.0f, 30.0f}}, {{0.0f, 30.0f}, {0.0f, 30.0f}}};
    int32_t m_type = 1;

private:
    static ILoggerPointer s_logger;
};
