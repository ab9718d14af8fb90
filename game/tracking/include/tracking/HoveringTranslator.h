#pragma once
// Turns the right hand into a normalised pointer position inside a box that hangs beside the
// right shoulder and scales with the arm length, then smooths it.
#include <cstdint>
#include <vector>

#include "core/CVector2.h"

namespace brisko {

class HoveringTranslator {
public:
    // Resets the translator from one skeleton (the 20 joints' image positions).
    void Calibrate(float proximity, const std::vector<CVector2>& joints);
    // False when the pointer is lost (both outputs -1).
    bool ComputePointer(float& x, float& y, const std::vector<CVector2>& joints, float proximity);

    void UpdateArmLength(const std::vector<CVector2>& joints, float proximity);
    void UpdateOrigin(const std::vector<CVector2>& joints, float proximity);
    void NormalizeInBox(float& x, float& y);
    void Smooth(float& x, float& y);

    int32_t callCount = 0;
    float armLengthRing[10] = {};
    float proximityRing[10] = {};
    int32_t stampRing[10] = {};
    int32_t ringIndex = 0;
    CVector2 origin{-1.0f, -1.0f};
    CVector2 smoothedOrigin{-1.0f, -1.0f};
    float armLength = 0.0f;
    float scaledArmLength = 0.0f;
    float referenceProximity = 0.0f;
    float currentProximity = 0.0f;
    float deadZoneFactor = 0.3f;
    float proximityThreshold = 0.3f;
    float originSmoothing = 0.35f;
    bool settled = false;
    float boxWidthFactor = 0.5f;
    float boxHeightFactor = 0.7f;
    float boxLeftFactor = 0.05f;
    float boxTopFactor = 0.8f;
    float boxLeft = 0.0f;
    float boxTop = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    bool lost = false;
    int32_t belowCount = 0;
    int32_t smoothingSteps = 10;
    CVector2 lastOutput{-1.0f, -1.0f};
    CVector2 previousRaw{-1.0f, -1.0f};
    int32_t stillCount = 0;
};

}  // namespace brisko
