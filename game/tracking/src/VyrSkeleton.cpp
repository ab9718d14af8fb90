/*
 * Small helpers over one skeleton record: a usability test, a vertical shift of the joints and a
 * copy of their u and v coordinates.
 */
#include "tracking/VyrSkeleton.h"

#include <algorithm>

namespace brisko {

bool IsSkeletonUsable(const _SSkeletonData& s) {
    const _SJoint* j = s.joints;
    return (s.trackingState == KV_SKELETON_TRACKED && j[kVyrShoulderLeft].u >= 0.0f) ||
           (j[kVyrShoulderRight].u >= 0.0f &&
            j[kVyrHipCenter].v > std::max(j[kVyrShoulderRight].v, j[kVyrShoulderLeft].v));
}

void OffsetSkeletonJointsY(_SSkeletonData& skeleton, float offset) {
    for (_SJoint& joint : skeleton.joints) joint.v += offset;
}

void CollectSkeletonJoints2D(const _SSkeletonData& skeleton, std::vector<CVector2>& joints) {
    // Sizing first makes the indexed writes valid whatever the vector held before.
    joints.resize(kVyrJointCount, CVector2(-1.0f, -1.0f));
    for (int k = 0; k < kVyrJointCount; ++k) joints[k] = CVector2(skeleton.joints[k].u, skeleton.joints[k].v);
}

}  // namespace brisko
