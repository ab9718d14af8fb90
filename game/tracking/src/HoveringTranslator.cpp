/*
 * Turns the right arm's 2D joints into a pointer between 0 and 1 inside a virtual box beside the
 * right shoulder. Calibrate sets the references, then ComputePointer updates arm length and
 * shoulder origin, builds the box, normalises and smooths. The steps share state across calls, and
 * the first two must run before the box because they settle its scale. A pointer of -1, -1 means
 * there is none.
 */
#include "tracking/HoveringTranslator.h"

#include <algorithm>
#include <cmath>

#include "tracking/VyrSkeleton.h"

namespace brisko {

namespace {

// Steps to the neighbouring slot are written as + 9, so a change of size has to change them too.
constexpr int kRing = 10;

float ArmOf(const std::vector<CVector2>& J) {
    return (J[kVyrShoulderRight] - J[kVyrElbowRight]).Length() + (J[kVyrElbowRight] - J[kVyrHandRight]).Length();
}

// A proximity that cannot scale the arm: zero, negative or not finite.
bool UnusableProximity(float p) { return !(p > 0.0f) || !std::isfinite(p); }

}  // namespace

void HoveringTranslator::Calibrate(float p, const std::vector<CVector2>& J) {
    smoothingSteps = 10;
    boxWidthFactor = 0.5f;
    boxHeightFactor = 0.7f;
    boxLeftFactor = 0.05f;
    boxTopFactor = 0.8f;
    deadZoneFactor = 0.3f;
    proximityThreshold = 0.3f;
    originSmoothing = 0.35f;
    if (J.size() < kVyrJointCount) return;
    armLength = scaledArmLength = ArmOf(J);
    referenceProximity = currentProximity = p;
    origin = smoothedOrigin = J[kVyrShoulderRight];
    settled = true;
    callCount = 0;
    ringIndex = 0;
    for (int i = 0; i < kRing; ++i) {
        armLengthRing[i] = armLength;
        proximityRing[i] = p;
        stampRing[i] = -1000;
    }
}

bool HoveringTranslator::ComputePointer(float& x, float& y, const std::vector<CVector2>& J, float p) {
    if (J.size() < kVyrJointCount) {
        x = y = -1.0f;
        return false;
    }
    x = J[kVyrHandRight].x;
    y = J[kVyrHandRight].y;
    UpdateArmLength(J, p);
    const CVector2& ER = J[kVyrElbowRight];
    // y grows downwards. With armLength 0.3, a hand more than 0.05 below the elbow and an arm
    // measuring under 0.21 make the elbow the pointing joint.
    if (y > ER.y + 0.05f && armLength * 0.7f > ArmOf(J)) {
        x = ER.x;
        y = ER.y;
    }
    UpdateOrigin(J, p);
    // With the shoulder at (0.5, 0.4) and a scaled arm of 0.4, the calibrated factors give a box
    // from (0.52, 0.08), 0.2 wide and 0.28 high; a hand at (0.62, 0.22) normalises to (0.5, 0.5).
    boxLeft = origin.x + boxLeftFactor * scaledArmLength;
    boxTop = origin.y - boxTopFactor * scaledArmLength;
    boxWidth = boxWidthFactor * scaledArmLength;
    boxHeight = boxHeightFactor * scaledArmLength;
    NormalizeInBox(x, y);
    Smooth(x, y);
    if (lost) x = y = -1.0f;
    return x != -1.0f && y != -1.0f;
}

void HoveringTranslator::UpdateArmLength(const std::vector<CVector2>& J, float p) {
    ++callCount;
    // A proximity that cannot be divided by gives no sample; the box keeps its scale.
    if (UnusableProximity(p)) return;
    const float a = ArmOf(J);
    const float expected = referenceProximity / p * armLength;
    // With length 0.2 at reference proximity 2, a proximity of 4 expects 0.1, and only samples
    // between 0.1 and 0.14 are taken.
    if (expected < a && a < 1.4f * expected) {
        ringIndex = (ringIndex + 9) % kRing;
        armLengthRing[ringIndex] = a;
        proximityRing[ringIndex] = p;
        stampRing[ringIndex] = callCount;
    }
    // The slot compared with the newest is the oldest, so averaging waits for ten samples within
    // 100 calls: calls 1 to 10 give a span of 9. The -1000 stamps keep a partly filled ring from
    // passing.
    const int32_t span = stampRing[ringIndex] - stampRing[(ringIndex + 9) % kRing];
    if (span >= 100 || span == 0) return;
    float lengths = 0.0f, proximities = 0.0f;
    for (int i = 0; i < kRing; ++i) {
        lengths += armLengthRing[i];
        proximities += proximityRing[i];
    }
    armLength = lengths / kRing;
    referenceProximity = proximities / kRing;
    for (int32_t& stamp : stampRing) stamp = -1000;
    scaledArmLength = armLength;
}

void HoveringTranslator::UpdateOrigin(const std::vector<CVector2>& J, float p) {
    if (!UnusableProximity(p) && std::fabs(p - currentProximity) > proximityThreshold) {
        currentProximity = p;
        scaledArmLength = referenceProximity / p * armLength;
    }
    const CVector2& SR = J[kVyrShoulderRight];
    const float zone = deadZoneFactor * scaledArmLength;
    const float d = (SR - smoothedOrigin).Length();
    // Small shoulder moves leave the box still. For a scaled arm of 0.4, leaving the 0.12 zone
    // starts the following, which ends once the gap is under 0.012.
    if (d <= zone && settled) {
        origin = smoothedOrigin;
        return;
    }
    settled = false;
    if (d < zone / 10.0f) {
        origin = smoothedOrigin;
        settled = true;
    } else {
        smoothedOrigin = CVector2(originSmoothing * SR.x + (1.0f - originSmoothing) * smoothedOrigin.x,
                                  originSmoothing * SR.y + (1.0f - originSmoothing) * smoothedOrigin.y);
        origin = smoothedOrigin;
    }
}

void HoveringTranslator::NormalizeInBox(float& x, float& y) {
    boxLeft = std::max(boxLeft, 0.05f);
    boxTop = std::max(boxTop, 0.05f);
    boxWidth = std::max(std::min(boxWidth, 0.95f - boxLeft), 0.0f);
    boxHeight = std::max(std::min(boxHeight, 0.95f - boxTop), 0.0f);
    x = (x - std::max(boxLeft, 0.0f)) / std::max(boxWidth, 0.001f);
    y = (y - std::max(boxTop, 0.0f)) / std::max(boxHeight, 0.001f);
    // This is tested before the clamp, which would hide it. With 10 smoothing steps the pointer is
    // lost on the 21st call in a row this far down; one higher call restores it.
    if (y > 1.25f) {
        ++belowCount;
        if (belowCount > 2 * smoothingSteps) lost = true;
    } else {
        belowCount = 0;
        lost = false;
    }
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
}

void HoveringTranslator::Smooth(float& x, float& y) {
    const float n = static_cast<float>(smoothingSteps);
    if (lastOutput.x == -1.0f) lastOutput = CVector2(x, y);
    CVector2 step((x - lastOutput.x) / n, (y - lastOutput.y) / n);
    // A step closes a tenth of the gap and never quite arrives, so after 31 unchanged repeats the
    // next one jumps to the target.
    if (x == previousRaw.x && y == previousRaw.y) {
        if (stillCount > 3 * smoothingSteps) {
            step = CVector2(x - lastOutput.x, y - lastOutput.y);
            stillCount = 0;
        } else {
            ++stillCount;
        }
    } else {
        stillCount = 0;
    }
    previousRaw = CVector2(x, y);
    lastOutput = CVector2(lastOutput.x + step.x, lastOutput.y + step.y);
    x = lastOutput.x;
    y = lastOutput.y;
}

}  // namespace brisko
