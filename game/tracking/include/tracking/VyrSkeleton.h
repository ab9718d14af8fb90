#pragma once
// The webcam skeleton as the game reads it: the usability test, the vertical shift of the
// calibrated shoulders and the joints' image positions.
#include <vector>

#include "core/CVector2.h"
#include "kavora/Kavora.h"

namespace brisko {

enum EVyrJoint : int {
    kVyrHipCenter = 0, kVyrSpine, kVyrShoulderCenter, kVyrHead, kVyrShoulderLeft, kVyrElbowLeft, kVyrWristLeft,
    kVyrHandLeft, kVyrShoulderRight, kVyrElbowRight, kVyrWristRight, kVyrHandRight, kVyrHipLeft, kVyrKneeLeft,
    kVyrAnkleLeft, kVyrFootLeft, kVyrHipRight, kVyrKneeRight, kVyrAnkleRight, kVyrFootRight, kVyrJointCount
};

// The skeleton can be drawn and used: tracked with a left shoulder in the picture, or a right
// shoulder in the picture above the hip centre.
bool IsSkeletonUsable(const _SSkeletonData& skeleton);
// Adds the offset to the v coordinate of all 20 joints.
void OffsetSkeletonJointsY(_SSkeletonData& skeleton, float offset);
// Twenty entries: joint k's (u, v).
void CollectSkeletonJoints2D(const _SSkeletonData& skeleton, std::vector<CVector2>& joints);
// The skeleton record of a frame; null when it carries none.
inline const _SSkeletonData* SkeletonOf(const _SSkeletonFrame* frame) {
    return frame && frame->count > 0 ? frame->skeletons : nullptr;
}

}  // namespace brisko
