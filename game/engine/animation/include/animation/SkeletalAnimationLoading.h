#pragma once
// Turns an ".ANM" file into named PosRotScale tracks: track 0 (empty name) for the
// mesh transform, then one per bone in file order.
#include <memory>
#include <string>

#include "animation/CAnimationData.h"
#include "core/CVector3.h"

namespace brisko {

class CMeshFileReader;

// Null when the file cannot be read. Needs RegisterAnimationChannelTypes.
std::unique_ptr<CAnimationData> LoadSkeletalAnimationFromFile(const std::string& fileName,
                                                                      const CVector3& importScale);
// The same from a reader that has read an animation.
std::unique_ptr<CAnimationData> BuildSkeletalAnimation(const CMeshFileReader& reader,
                                                               const CVector3& importScale);

}  // namespace brisko
