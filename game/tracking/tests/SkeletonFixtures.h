#pragma once
// Hand-built webcam skeletons for the mask, tracker and pointer tests.
#include <cstring>

#include "kavora/Kavora.h"
#include "tracking/VyrSkeleton.h"

namespace brisko::tracking_test {

inline void SetJoint(_SSkeletonData& s, int joint, float u, float v, float z = 2.0f) {
    s.joints[joint].u = u;
    s.joints[joint].v = v;
    s.joints[joint].z = z;
    s.joints[joint].jointType = joint;
    s.joints[joint].trackingState = 2;
}

// Upright, shoulders 100 pixels apart at 640 wide (u 0.421875 and 0.578125, v 0.35 = row 168),
// hip centre at row 360, head above, elbows 50 pixels out and down, hands 50 pixels further.
inline _SSkeletonData UprightSkeleton() {
    _SSkeletonData s;
    std::memset(&s, 0, sizeof s);
    s.trackingState = KV_SKELETON_TRACKED;
    s.proximity = 1.0f;
    for (int j = 0; j < kVyrJointCount; ++j) SetJoint(s, j, 0.5f, 0.5f);
    SetJoint(s, kVyrShoulderLeft, 270.0f / 640.0f, 0.35f);
    SetJoint(s, kVyrShoulderRight, 370.0f / 640.0f, 0.35f);
    SetJoint(s, kVyrShoulderCenter, 0.5f, 0.35f);
    SetJoint(s, kVyrHead, 0.5f, 0.2f);
    SetJoint(s, kVyrHipCenter, 0.5f, 0.75f);
    SetJoint(s, kVyrElbowLeft, 220.0f / 640.0f, 218.0f / 480.0f);
    SetJoint(s, kVyrHandLeft, 170.0f / 640.0f, 268.0f / 480.0f);
    SetJoint(s, kVyrElbowRight, 420.0f / 640.0f, 218.0f / 480.0f);
    SetJoint(s, kVyrHandRight, 470.0f / 640.0f, 268.0f / 480.0f);
    return s;
}

}  // namespace brisko::tracking_test
